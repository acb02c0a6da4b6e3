// Mail to the client through a real STARTTLS server on loopback: the invite,
// and the confirmation of the client's own upload, with their e-mail log and
// audit rows; what an upload leaves when the mail cannot go; and an invite
// waiting on a relay that stalls, while other calls pass.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "client/client_fixture.h"
#include "modules/integrations/config.h"
#include "modules/integrations/mail.h"
#include "support/mail_peer.h"
#include "support/stored_settings.h"

namespace orv::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kSender = "ops@trialaudit.com.my";
constexpr const char* kPassword = "abcd efgh ijkl mnop";
constexpr const char* kMissingSender = "missing configuration: 'smtp.email' (set it in Admin \u2192 Integrations)";

class ClientMail : public ClientPortalTest {
 protected:
  // A file of the client's own, outside the data folder.
  fs::path client_file(const std::string& name, const std::string& content = "a,b\n1,2\n") {
    const auto path = files_.path() / name;
    std::ofstream(path) << content;
    return path;
  }
  std::int64_t documents_of(std::int64_t client) {
    return count("SELECT COUNT(*) FROM documents WHERE client_id = " + std::to_string(client));
  }
  // The client company of the client user, linked to it.
  std::int64_t own_client(const json& extra = json::object()) {
    const auto client = new_client(practice_.gamma, "Lim Trading", extra);
    ok_call("cli_link_client", {{"clientId", client}, {"userId", practice_.client}});
    return client;
  }

  // A real STARTTLS server on loopback, with the firm's mail account on it
  // and the settings that send the program's mail there.
  std::unique_ptr<MailPeer> start_mail() {
    auto mail = std::make_unique<MailPeer>(peer_dir_.path(), kSender, kPassword);
    mail->point_mail_here();
    store_setting(integrations::kSmtpEmailKey, kSender);
    store_setting(integrations::kSmtpAppPasswordKey, kPassword);
    return mail;
  }

  TempDir files_;
  TempDir peer_dir_;
};

// The test makes two invites for one client, the second one while signed in as the client. Each
// invite must deliver a mail, add its own email_logs row and add its own audit row.
TEST_F(ClientMail, InviteArrivesAndEachOneIsLoggedAndAudited) {
  auto mail = start_mail();
  const auto client = own_client({{"email", "books@lim.example"}});
  const std::string subject = "Orvelline \u2013 your client access invite (Lim Trading)";

  // The answer names the address the mail went to, so a wrong recipient shows up here before the
  // inbox is read.
  EXPECT_EQ(try_call("send_invite", {{"clientId", client}}), ok(R"("Invite emailed to books@lim.example")"));
  sign_in_as(dispatcher_, "client");  // a client may invite itself again
  EXPECT_EQ(try_call("send_invite", {{"clientId", client}}), ok(R"("Invite emailed to books@lim.example")"));

  const auto mails = mail->inbox();
  ASSERT_EQ(mails.size(), 2u);
  EXPECT_EQ(mails[0]["rcpt_tos"], json::array({"books@lim.example"}));
  EXPECT_EQ(mails[0]["headers"]["Subject"], subject);
  EXPECT_TRUE(mails[0]["body"].get<std::string>().starts_with(
      "Dear Lim Trading,\n\nGamma has opened a Orvelline client workspace for you."))
      << mails[0]["body"];
  const std::string row = "invite|books@lim.example|" + subject + "|sent|<none>";
  EXPECT_EQ(mail_log_of(client), (std::vector<std::string>{row, row}));
  const std::string audit = "invite_sent|invite emailed to client #" + std::to_string(client) + " (books@lim.example)";
  auto trail = audit_of(client);
  // The trail also holds the client_link row written by own_client, so the test counts the invite
  // rows instead of comparing the whole trail.
  EXPECT_EQ(std::count(trail.begin(), trail.end(), audit), 2);
}

// Refusals are checked in order: an unknown client, a client with no address, then a client with
// an address but no sender setting. Last comes a name carrying a line break, checked with the mail
// settings in place. None of these may send mail, log or audit.
TEST_F(ClientMail, InviteRefusalsWriteNothing) {
  const auto with_address = own_client({{"email", "books@lim.example"}});
  const auto without = new_client(practice_.gamma, "No Mail Co");
  // 987654 is an id the tests never create, and the raw lookup error reaches the caller unchanged.
  EXPECT_EQ(try_call("send_invite", {{"clientId", 987654}}), err("sqlite error: Query returned no rows"));
  EXPECT_EQ(try_call("send_invite", {{"clientId", without}}), err("this client has no email address set"));
  // start_mail has not run yet, so smtp.email is still unset and the invite stops at the sender
  // check.
  EXPECT_EQ(try_call("send_invite", {{"clientId", with_address}}), err(kMissingSender));
  // A header that would smuggle a recipient is refused before anything is sent.
  auto mail = start_mail();
  {
    // raw_db writes past the register's own checks. The block ends this connection's scope before
    // the next dispatcher call.
    auto conn = raw_db();
    // SQLite's char(13, 10) puts a CR LF into the name, and the name goes into the subject line.
    sql_exec(conn, "UPDATE clients SET name = 'Lim' || char(13, 10) || 'Bcc: spy@evil.example' WHERE id = " +
                       std::to_string(with_address));
  }
  // Only the failure is pinned, not its text. The lines below prove that nothing left the program
  // and nothing was written.
  EXPECT_FALSE(try_call("send_invite", {{"clientId", with_address}}).ok);
  EXPECT_TRUE(mail->inbox().empty());
  // This counts log rows for every client, so it also proves that the three earlier refusals
  // logged nothing.
  EXPECT_EQ(count("SELECT COUNT(*) FROM email_logs"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM audit_trails WHERE action = 'invite_sent'"), 0);
}

// A mail relay on 127.0.0.1 that takes the program's connection and says
// nothing, not even its greeting, until the test hangs up.
class SilentRelay {
 public:
  // sin_port stays 0, so bind lets the kernel pick a free loopback port, which getsockname then
  // reads back. EXPECT is used here because an ASSERT cannot stand in a constructor. On failure
  // port_ stays 0.
  SilentRelay() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    // Each step runs only if the one before it succeeded, so a failed socket() never reaches bind.
    const bool listening = listener_ >= 0 && ::bind(listener_, reinterpret_cast<sockaddr*>(&at), size) == 0 &&
                           ::listen(listener_, 1) == 0 &&
                           ::getsockname(listener_, reinterpret_cast<sockaddr*>(&at), &size) == 0;
    EXPECT_TRUE(listening) << "no loopback socket";
    port_ = ntohs(at.sin_port);
  }
  // The accepted connection is closed before the listener. A connection never accepted leaves
  // peer_ at -1 and is skipped.
  ~SilentRelay() {
    hang_up();
    if (listener_ >= 0) ::close(listener_);
  }
  // Copies are refused because two owners would close the same descriptors twice.
  SilentRelay(const SilentRelay&) = delete;
  SilentRelay& operator=(const SilentRelay&) = delete;

  int port() const { return port_; }
  // Waits (30 s at most) until the program connects.
  bool take_connection() {
    pollfd ready{listener_, POLLIN, 0};
    // The poll waits at most 30000 ms. A timeout or a poll error both report false, and nothing is
    // accepted.
    if (::poll(&ready, 1, 30000) != 1) return false;
    // Nothing is ever written to or read from peer_. The program therefore waits for a greeting
    // that never comes until hang_up closes the socket.
    peer_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    return peer_ >= 0;
  }
  void hang_up() {
    // std::exchange sets peer_ to -1 before the close, so the destructor's later hang_up does not
    // close the descriptor again.
    if (peer_ >= 0) ::close(std::exchange(peer_, -1));
  }

 private:
  int listener_ = -1;
  int peer_ = -1;
  int port_ = 0;
};

// The invite waits on the relay, beside the ordered calls: one behind it
// answers meanwhile.
TEST_F(ClientMail, AnInviteWaitingOnASilentRelayHoldsUpNoOtherCall) {
  SilentRelay relay;
  // The test host and port settings send the mail to the silent relay instead of a MailPeer, and
  // the credentials get the invite past its configuration checks.
  store_setting(integrations::kTestSmtpHostKey, "127.0.0.1");
  store_setting(integrations::kTestSmtpPortKey, std::to_string(relay.port()));
  store_setting(integrations::kSmtpEmailKey, kSender);
  store_setting(integrations::kSmtpAppPasswordKey, kPassword);
  const auto client = own_client({{"email", "books@lim.example"}});

  auto invite = submitted(dispatcher_, "send_invite", json{{"clientId", client}}.dump());
  // The test waits for the connection so that the invite is provably stuck in the mail exchange
  // before the second call is made.
  ASSERT_TRUE(relay.take_connection()) << "the invite never reached the relay";
  auto listed = submitted(dispatcher_, "eng_list_documents", json{{"clientId", client}}.dump());
  // The 30-second bound turns a call that waits behind the invite into a test failure instead of a
  // hang.
  ASSERT_EQ(listed.wait_for(std::chrono::seconds(30)), std::future_status::ready) << "a quick call waited for the mail";
  EXPECT_EQ(listed.get(), ok("[]"));
  // A zero wait_for only reads the state. A timeout here means the invite was still blocked when
  // the listing came back.
  EXPECT_EQ(invite.wait_for(std::chrono::seconds(0)), std::future_status::timeout);

  relay.hang_up();
  // Closing the connection is what ends the invite. It fails, and unlike a failed upload
  // confirmation it leaves no email_logs row.
  EXPECT_FALSE(invite.get().ok);
  EXPECT_TRUE(mail_log_of(client).empty());
}

TEST_F(ClientMail, InviteOfAClientWhoseFirmIsGoneIsSignedOrvelline) {
  auto mail = start_mail();
  // The address is written again through raw SQL below so its leading spaces are kept as stored.
  // The firm id is then pointed at a firm that does not exist.
  const auto client = new_client(practice_.alpha, "Orphan Co", {{"email", "  orphan@example.org"}});
  {
    auto conn = raw_db();  // foreign keys are off on this connection
    sql_exec(conn, "UPDATE clients SET email = '  orphan@example.org' WHERE id = " + std::to_string(client));
    sql_exec(conn, "UPDATE clients SET firm_id = 987654 WHERE id = " + std::to_string(client));
  }
  // The stored address is used as is, spaces included, both in the answer and as the recipient.
  EXPECT_EQ(try_call("send_invite", {{"clientId", client}}), ok(R"("Invite emailed to   orphan@example.org")"));
  const auto mails = mail->inbox();
  ASSERT_EQ(mails.size(), 1u);
  // With no firm row to read, the signature falls back to the program's own name.
  EXPECT_TRUE(mails[0]["body"].get<std::string>().ends_with("Regards,\nOrvelline\n")) << mails[0]["body"];
}

TEST_F(ClientMail, UploadIsStoredTypedAuditedAndConfirmedByMail) {
  auto mail = start_mail();
  const auto client = own_client({{"email", "books@lim.example"}});
  // answer() queues the path that the next file-pick dialog returns to cli_upload.
  dialogs_.answer(client_file("TB_2025.xlsx"));
  // The userId passed below must be the signed-in user, which UploadRefusalsAndCancelWriteNothing
  // shows is refused otherwise.
  sign_in_as(dispatcher_, "client");

  const auto result = ok_call("cli_upload", {{"clientId", client}, {"userId", practice_.client}});
  EXPECT_EQ(result.at("document").at("fileName"), "TB_2025.xlsx");
  EXPECT_EQ(result.at("document").at("uploadedBy"), practice_.client);
  // Text is read only from a scanned image (see ScannedImageAnswersItsText), so an xlsx upload
  // leaves ocrText null.
  EXPECT_TRUE(result.at("ocrText").is_null());
  EXPECT_EQ(result.at("emailNote"), "Upload saved and confirmation emailed to books@lim.example");

  // Exactly one dialog must be opened, and it must offer a single filter of nine extensions.
  const auto asked = dialogs_.requests();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].kind, app::ScriptedDialogs::Kind::PickFile);
  EXPECT_EQ(asked[0].title, "Choose a document to upload (PDF, Excel, or scanned image)");
  ASSERT_EQ(asked[0].filters.size(), 1u);
  EXPECT_EQ(asked[0].filters[0].name, "Documents");
  EXPECT_EQ(asked[0].filters[0].extensions,
            (std::vector<std::string>{"pdf", "xlsx", "xls", "csv", "png", "jpg", "jpeg", "bmp", "tiff"}));

  const auto mails = mail->inbox();
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0]["rcpt_tos"], json::array({"books@lim.example"}));
  EXPECT_EQ(mails[0]["headers"]["Subject"], "Orvelline \u2013 document received (TB_2025.xlsx)");
  EXPECT_EQ(mails[0]["body"], "Dear Lim Trading,\n\nWe received your document \"TB_2025.xlsx\".\n\nRegards,\nOrvelline\n");

  EXPECT_EQ(mail_log_of(client),
            (std::vector<std::string>{
                "upload_confirmation|books@lim.example|Orvelline \u2013 document received (TB_2025.xlsx)|sent|<none>"}));
  const auto trail = audit_of(client);
  // The upload's row sits somewhere in the trail. The mail's audit row must be the last one,
  // written after the upload's.
  EXPECT_NE(std::find(trail.begin(), trail.end(), "client_upload|client uploaded 'TB_2025.xlsx' (financials)"),
            trail.end());
  EXPECT_EQ(trail.back(), "client_email_sent|upload confirmation to books@lim.example");
  // The client's own upload records its user, but firm_id and role stay NULL on that audit row.
  EXPECT_EQ(count("SELECT COUNT(*) FROM audit_trails WHERE action = 'client_upload' AND user_id = " +
                  std::to_string(practice_.client) + " AND firm_id IS NULL AND role IS NULL"),
            1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM documents WHERE doc_type = 'financial_statements' AND category = "
                  "'financials' AND client_id = " + std::to_string(client)),
            1);
  // The status follows the checklist: one of five kinds is on file.
  EXPECT_EQ(ok_call("cli_dashboard", {{"clientId", client}}).at("client").at("status"), "incomplete");
}

// Two cases are checked. A client with an address but no sender setting gets a failed mail, and a
// client without an address gets a skipped mail. Both keep the document on record and on disk, log
// one row, and write no mail audit row.
TEST_F(ClientMail, FailedOrSkippedMailLeavesTheUploadStored) {
  const auto with_address = own_client({{"email", "books@lim.example"}});
  const auto without = new_client(practice_.gamma, "No Mail Co");
  struct Case {
    std::int64_t client;
    const char* file;
    std::string note;
    std::string log_row;
  };
  const Case cases[] = {
      {with_address, "payslip_jan.pdf", std::string("Upload saved, but the confirmation email failed: ") + kMissingSender,
       std::string("upload_confirmation|books@lim.example|Orvelline \u2013 document received (payslip_jan.pdf)|failed|") +
           kMissingSender},
      {without, "minutes.pdf", "Upload saved (no email is set for this client \u2014 confirmation skipped).",
       "upload_confirmation|<none>|Orvelline \u2013 document received (minutes.pdf)|skipped|"
       "no email address set for this client"},
  };
  // SCOPED_TRACE tags any failure with the case's file name. Both uploads are made by the admin,
  // as staff on the client's behalf.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    dialogs_.answer(client_file(c.file, "%PDF-1.4\n"));
    const auto result = ok_call("cli_upload", {{"clientId", c.client}, {"userId", practice_.admin}});
    EXPECT_EQ(result.at("emailNote"), c.note);
    EXPECT_EQ(mail_log_of(c.client), std::vector<std::string>{c.log_row});
    EXPECT_EQ(documents_of(c.client), 1);
    // storedPath must name a real file, so the upload was copied even though the mail did not go.
    EXPECT_TRUE(fs::is_regular_file(result.at("document").at("storedPath").get<std::string>()));
    // This count spans every client, so it stays 0 after each case.
    EXPECT_EQ(count("SELECT COUNT(*) FROM audit_trails WHERE action = 'client_email_sent'"), 0);
  }
}

// ORVELLINE_TESSERACT points the upload at a shell script that only echoes a line. The png's
// content therefore plays no part, and both the answer and the category come from that echoed
// text.
TEST_F(ClientMail, ScannedImageAnswersItsText) {
  const auto client = own_client();
  const auto tesseract = files_.path() / "tesseract";
  std::ofstream(tesseract) << "#!/bin/sh\necho 'EPF contribution January'\n";
  // owner_all gives the script its execute bit, which the program needs to run it.
  fs::permissions(tesseract, fs::perms::owner_all);
  sandbox_.env().set("ORVELLINE_TESSERACT", tesseract.string());
  dialogs_.answer(client_file("scan.png", "not really a picture"));

  const auto result = ok_call("cli_upload", {{"clientId", client}, {"userId", practice_.admin}});
  ASSERT_TRUE(result.at("ocrText").is_string()) << result;
  EXPECT_NE(result.at("ocrText").get<std::string>().find("EPF contribution January"), std::string::npos);
  // The same text must come back at the top level and in the stored document.
  EXPECT_EQ(result.at("ocrText"), result.at("document").at("ocrText"));
  EXPECT_EQ(count("SELECT COUNT(*) FROM documents WHERE category = 'payroll'"), 1) << "typed from its text";
}

// The test covers a cancelled pick, a wrong user, another company, an unknown client and a folder
// as the picked file. None of them may add a document, a log row or a client audit row.
TEST_F(ClientMail, UploadRefusalsAndCancelWriteNothing) {
  const auto client = own_client({{"email", "books@lim.example"}});
  const auto neighbour = new_client(practice_.gamma, "Neighbour");
  // The three counts are summed so a single number catches a write to any of the tables. The link
  // row written by own_client is already part of before.
  const auto rows = [&] {
    return count("SELECT (SELECT COUNT(*) FROM documents) + (SELECT COUNT(*) FROM email_logs) + "
                 "(SELECT COUNT(*) FROM audit_trails WHERE client_id IS NOT NULL)");
  };
  const auto before = rows();

  // cancel() makes the next pick dialog return no file, which cli_upload reports as an error.
  dialogs_.cancel();
  EXPECT_EQ(try_call("cli_upload", {{"clientId", client}, {"userId", practice_.admin}}),
            err("file selection cancelled"));
  EXPECT_EQ(rows(), before);

  sign_in_as(dispatcher_, "client");
  // The dialog count is taken here because both refusals below are decided before any dialog
  // opens.
  const auto refusals_before = dialogs_.requests().size();
  EXPECT_EQ(try_call("cli_upload", {{"clientId", client}, {"userId", practice_.admin}}),
            err("user #" + std::to_string(practice_.admin) + " is not the signed-in user"));
  EXPECT_EQ(try_call("cli_upload", {{"clientId", neighbour}, {"userId", practice_.client}}),
            err("client #" + std::to_string(neighbour) + " is not your company"));
  EXPECT_EQ(dialogs_.requests().size(), refusals_before) << "a refused call opens no dialog";

  sign_in_as(dispatcher_, "admin");
  dialogs_.answer(client_file("x.pdf"));
  // An unknown client fails with the engagement lookup's error, prefixed with "engagement error:".
  EXPECT_EQ(try_call("cli_upload", {{"clientId", 987654}, {"userId", practice_.admin}}),
            err("engagement error: sqlite error: Query returned no rows"));
  dialogs_.answer(files_.path());  // a folder is no document
  EXPECT_FALSE(try_call("cli_upload", {{"clientId", client}, {"userId", practice_.admin}}).ok);
  EXPECT_EQ(rows(), before);
}

}  // namespace
}  // namespace orv::test
