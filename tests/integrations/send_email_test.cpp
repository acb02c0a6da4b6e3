/*
 * Runs send_email and send_invite_email end to end against a local mail submission server that
 * records each accepted message as JSON: envelope, login, TLS use, headers and raw wire text. Each
 * test starts the server, stores the sender and app password settings, sends, then reads the
 * server's inbox. Refusal tests compare the error's display text and check that the inbox stayed
 * empty, which shows the refusal came before anything was delivered.
 */
#include "modules/integrations/mail.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "modules/auth/settings.h"
#include "support/mail_peer.h"
#include "support/temp_dir.h"

namespace orv::integrations {
namespace {

using nlohmann::json;

constexpr const char* kSender = "ops@trialaudit.com.my";
// Serves both as the server account's password and as the stored app password. One test checks
// that it is masked in error text.
constexpr const char* kPassword = "abcd efgh ijkl mnop";

// A fatal assertion here returns only from this helper, not from the calling test.
void store(std::string_view key, std::string_view value) {
  auto stored = auth::set_setting(key, value);
  ASSERT_TRUE(stored) << stored.error().display();
}

// A real mail submission server on 127.0.0.1, and the settings that point
// the mail sender at it.
class SendEmail : public ::testing::Test {
protected:
  // Starts the server with one account (login `user`, `password`).
  void start_server(const std::string& user, std::vector<std::string> options = {}) {
    // The account login is the whole `user` string, display-name form included, so it must match
    // the sender setting exactly.
    server_ = std::make_unique<test::MailPeer>(peer_dir_.path(), user, kPassword, options);
    server_->point_mail_here();
  }

  // Both settings are stored on every call. Callers that pass only a sender keep the default
  // password.
  void configure(std::string_view sender = kSender, std::string_view password = kPassword) {
    store(kSmtpEmailKey, sender);
    store(kSmtpAppPasswordKey, password);
  }

  // The messages the server accepted, oldest first.
  std::vector<json> inbox() const { return server_ ? server_->inbox() : std::vector<json>{}; }

  // Collapses the result into one string, "sent" or the error's display text, so each test
  // compares a single value.
  std::string send_error(std::string_view to, std::string_view subject, std::string_view body) {
    auto sent = send_email(to, subject, body);
    return sent ? std::string("sent") : sent.error().display();
  }

  // Members are destroyed in reverse order, so the server goes before its folder is removed.
  test::DataSandbox sandbox_;
  test::TempDir peer_dir_;
  std::unique_ptr<test::MailPeer> server_;
};

TEST_F(SendEmail, InviteArrivesOverStartTlsWithItsHeadersAndBody) {
  start_server(kSender);
  configure();
  const auto before = std::chrono::system_clock::now();

  // The recipient carries spaces and a tab, yet the envelope and To header hold the bare address.
  // send_email therefore trims before parsing, unlike parse_mailbox, which refuses a leading
  // space.
  auto sent = send_invite_email("  client@lim-trading.my\t", "Lim Trading Sdn Bhd", "Trial Audit Firm");
  ASSERT_TRUE(sent) << sent.error().display();

  const auto mails = inbox();
  ASSERT_EQ(mails.size(), 1u);
  const auto& mail = mails[0];
  // The server reports whether the session was upgraded with STARTTLS before the message was
  // taken.
  EXPECT_TRUE(mail["tls"].get<bool>());
  EXPECT_EQ(mail["login"], kSender);
  EXPECT_EQ(mail["mail_from"], kSender);
  EXPECT_EQ(mail["rcpt_tos"], json::array({"client@lim-trading.my"}));
  EXPECT_EQ(mail["headers"]["From"], kSender);
  EXPECT_EQ(mail["headers"]["To"], "client@lim-trading.my");
  EXPECT_EQ(mail["headers"]["Subject"], "Orvelline \u2013 your client access invite (Lim Trading Sdn Bhd)");
  EXPECT_EQ(
      mail["body"],
      "Dear Lim Trading Sdn Bhd,\n\nTrial Audit Firm has opened a Orvelline client workspace for you.\n\n"
      "Phase 1 runs on a local shared machine, so no login is sent yet \u2014 this email confirms your "
      "engagement and that your documents are being prepared. In Phase 2 a secure remote login link will "
      "follow.\n\nRegards,\nTrial Audit Firm\n");
  // Only the headers of a plain-text mail, nothing else.
  for (const auto& name : mail["header_names"]) {
    // Any other header name, such as Bcc or a stray extra, fails the test.
    const std::vector<std::string> allowed = {
        "From", "To", "Subject", "Date", "MIME-Version", "Content-Type", "Content-Transfer-Encoding"};
    EXPECT_NE(std::find(allowed.begin(), allowed.end(), name.get<std::string>()), allowed.end()) << name;
  }
  EXPECT_EQ(mail["headers"]["Content-Type"], "text/plain; charset=\"utf-8\"");
  // The pattern is a day name and comma, a two-digit day, month name, four-digit year, time of day
  // and a signed four-digit zone offset.
  EXPECT_TRUE(
      std::regex_match(mail["headers"]["Date"].get<std::string>(),
                       std::regex(R"([A-Z][a-z]{2}, \d{2} [A-Z][a-z]{2} \d{4} \d{2}:\d{2}:\d{2} [+-]\d{4})")))
      << mail["headers"]["Date"];
  // The parsed Date may be up to 1 s before the send began (the header has whole-second precision)
  // and at most 60 s after it.
  const double sent_at = mail["date_epoch"].get<double>();
  const double started = std::chrono::duration<double>(before.time_since_epoch()).count();
  EXPECT_GE(sent_at, started - 1);
  EXPECT_LE(sent_at, started + 60);
}

TEST_F(SendEmail, InviteTextIsComposedExactly) {
  EXPECT_EQ(invite_subject("Ali"), "Orvelline \u2013 your client access invite (Ali)");
  // The composed body ends with the firm name and no newline. The delivered body above ends in
  // "\n", which is added on the way.
  const auto body = invite_body("Ali", "Trial Audit Firm");
  EXPECT_TRUE(body.starts_with("Dear Ali,\n\nTrial Audit Firm has opened"));
  EXPECT_TRUE(body.ends_with("\n\nRegards,\nTrial Audit Firm"));
}

TEST_F(SendEmail, DisplayNameFormsAndNonAsciiTextSurviveTheTrip) {
  const std::string sender = "Trial Audit \xE2\x80\x93 Ops <ops@trialaudit.com.my>";
  start_server(sender);
  configure(sender);
  // The subject holds non-ASCII bytes, quotes, something shaped like an encoded word and 120 x's.
  // It must be encoded and folded on the wire, yet read back unchanged.
  const std::string subject = "Notis: \xC3\x9C"
                              "bersicht \"quoted\" =?not-a-word?= " +
                              std::string(120, 'x');
  // The body mixes CRLF and LF, has a line starting with a dot and a 1200-character run. It
  // arrives with LF endings and one trailing newline.
  const std::string body =
      "Line one\r\nsecond line with caf\xC3\xA9\n.leading dot\n" + std::string(1200, 'y');

  auto sent = send_email("\"Lim, Ana\" <ana@lim-trading.my>", subject, body);
  ASSERT_TRUE(sent) << sent.error().display();

  const auto mails = inbox();
  ASSERT_EQ(mails.size(), 1u);
  const auto& mail = mails[0];
  // The whole setting is the login; its address is the envelope sender.
  EXPECT_EQ(mail["login"], sender);
  // The envelope sender is only the address part of the setting.
  EXPECT_EQ(mail["mail_from"], "ops@trialaudit.com.my");
  EXPECT_EQ(mail["rcpt_tos"], json::array({"ana@lim-trading.my"}));
  EXPECT_EQ(mail["headers"]["From"], "Trial Audit \u2013 Ops <ops@trialaudit.com.my>");
  EXPECT_EQ(mail["headers"]["To"], "\"Lim, Ana\" <ana@lim-trading.my>");
  EXPECT_EQ(mail["headers"]["Subject"], subject);
  EXPECT_EQ(mail["body"],
            "Line one\nsecond line with caf\xC3\xA9\n.leading dot\n" + std::string(1200, 'y') + "\n");
  // Every line on the wire stays within the limits of a mail line.
  const std::string raw = mail["raw"];
  // Splits the raw message on CRLF. `end + 2` skips the break, and a final piece with no CRLF ends
  // at raw.size(), which stops the loop. The 1200 y's therefore pass only if they were wrapped or
  // encoded into lines of 78 characters or fewer.
  for (std::size_t start = 0, end; start < raw.size(); start = end + 2) {
    end = raw.find("\r\n", start);
    if (end == std::string::npos) end = raw.size();
    EXPECT_LE(end - start, 78u) << raw.substr(start, 80);
  }
}

// No server is needed. The settings are checked first, an empty value counts as missing, and the
// email setting is named before the password setting.
TEST_F(SendEmail, MissingSettingsAreNamedInOrder) {
  EXPECT_EQ(send_error("a@b.co", "s", "b"),
            "missing configuration: 'smtp.email' (set it in Admin \u2192 Integrations)");
  store(kSmtpAppPasswordKey, kPassword);
  store(kSmtpEmailKey, "");
  EXPECT_EQ(send_error("a@b.co", "s", "b"),
            "missing configuration: 'smtp.email' (set it in Admin \u2192 Integrations)");
  store(kSmtpEmailKey, kSender);
  store(kSmtpAppPasswordKey, "");
  EXPECT_EQ(send_error("a@b.co", "s", "b"),
            "missing configuration: 'smtp.app_password' (set it in Admin \u2192 Integrations)");
}

// A server is running, so an empty inbox at the end shows that each refusal happened before
// delivery.
TEST_F(SendEmail, BadAddressesAndLineBreaksAreRefusedBeforeAnythingIsSent) {
  start_server(kSender);
  struct Case {
    const char* sender;
    const char* to;
    const char* subject;
    const char* error;
  };
  // A CR LF in the recipient is refused by the address parser as InvalidInput. A CR or LF in the
  // subject has its own message.
  const Case cases[] = {
      {"   ", "a@b.co", "s", "unexpected API response: bad sender address: Invalid input"},
      {kSender, "", "s", "unexpected API response: bad recipient address: Invalid input"},
      {kSender, " \t ", "s", "unexpected API response: bad recipient address: Invalid input"},
      {kSender, "ana lim@b.co", "s", "unexpected API response: bad recipient address: Invalid email user"},
      {kSender, "ana@b_c.co", "s", "unexpected API response: bad recipient address: Invalid email domain"},
      {kSender, "a@b.co\r\nBcc: spy@evil.example", "s",
       "unexpected API response: bad recipient address: Invalid input"},
      {kSender, "a@b.co", "Invoice\r\nBcc: spy@evil.example",
       "unexpected API response: the subject must not contain a line break (CR or LF)"},
      {kSender, "a@b.co", "Invoice\n",
       "unexpected API response: the subject must not contain a line break (CR or LF)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    configure(c.sender);
    EXPECT_EQ(send_error(c.to, c.subject, "body"), c.error);
  }
  EXPECT_TRUE(inbox().empty());
}

// Without STARTTLS the send fails with a TLS error rather than going on in plain text.
TEST_F(SendEmail, ServerWithoutStartTlsIsRefused) {
  start_server(kSender, {"--no-starttls"});
  configure();
  const auto error = send_error("a@b.co", "s", "b");
  EXPECT_TRUE(error.starts_with("SMTP error: tls error")) << error;
  EXPECT_TRUE(inbox().empty());
}

TEST_F(SendEmail, UntrustedCertificateIsRefused) {
  start_server(kSender);
  configure();
  // With this setting emptied, the server's certificate fails the handshake and nothing is
  // delivered.
  store("test.ca_file", "");
  const auto error = send_error("a@b.co", "s", "b");
  EXPECT_TRUE(error.starts_with("SMTP error: tls error")) << error;
  EXPECT_TRUE(inbox().empty());
}

TEST_F(SendEmail, RefusedLoginGivesTheServersReply) {
  start_server(kSender);
  configure(kSender, "wrong password");
  // The server's 5xx reply code and text are passed through, and the error is classed as
  // permanent.
  EXPECT_EQ(send_error("a@b.co", "s", "b"),
            "SMTP error: permanent error (535): 5.7.8 Authentication credentials invalid");
  EXPECT_TRUE(inbox().empty());
}

TEST_F(SendEmail, PasswordEchoedByTheServerNeverReachesTheErrorText) {
  // The server's refusal echoes the password. The error text must show `***` in its place, and the
  // 4xx code must be classed as transient.
  start_server(kSender, {"--reject-auth-with", std::string("454 4.7.0 try later, ") + kPassword});
  configure();
  const auto error = send_error("a@b.co", "s", "b");
  EXPECT_EQ(error, "SMTP error: transient error (454): 4.7.0 try later, ***");
}

TEST_F(SendEmail, NoServerListeningIsAConnectionError) {
  configure();
  // Port 1 on loopback has no listener, so the failure comes at connect time, before any SMTP
  // exchange.
  store("test.smtp_host", "127.0.0.1");
  store("test.smtp_port", "1");
  const auto error = send_error("a@b.co", "s", "b");
  EXPECT_TRUE(error.starts_with("SMTP error: Connection error")) << error;
}

}  // namespace
}  // namespace orv::integrations
