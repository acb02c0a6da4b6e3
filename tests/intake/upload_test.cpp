// Bulk intake batches through the real dispatcher with real files: the batch's
// client, the role scopes and their refusal lines, the firm-role link of a
// first-time uploader, classification with the OCR text, the audit rows and
// the client's status (with its login) at the end; and what is refused
// before anything is filed.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "intake/intake_fixture.h"
#include "modules/intake/upload.h"
#include "platform/secret_store.h"

namespace orv::intake {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::err;
using Texts = std::vector<std::string>;

// Runs bulk intake through the fixture's dispatcher with real files written into the sandbox. A
// small shell script stands in as the OCR program so an image can yield text. Batches go through
// intake_upload_paths, where who acts, the firm, the client and every path are checked before
// anything is filed. Answers carry outcomes, rejected lines, rolesLinked and one status per
// client, and tests read these beside SQL counts of documents, audit rows, logins and firm roles.
// The later tests cover re-sent batches and a client login that cannot yet be made.
class IntakeUpload : public test::IntakeTest {
 protected:
  IntakeUpload() {
    // Stands in for Tesseract: an image named *tb.png reads as a board
    // resolution naming a director, any other image as nothing.
    const auto program = sandbox_.root() / "tesseract";
    // The script tests only its first argument, so text appears only when the image path comes
    // first. For any other path it prints nothing and still exits with status 0.
    std::ofstream(program) << "#!/bin/sh\n"
                              "case \"$1\" in\n"
                              "  *tb.png) printf 'Board resolution\\nDirector: Person One\\n' ;;\n"
                              "esac\n";
    // owner_all includes execute permission; without it the script could not run.
    fs::permissions(program, fs::perms::owner_all);
    sandbox_.env().set("ORVELLINE_TESSERACT", program.string());
  }

  // Writing the same name and content again rewrites the same bytes, which the re-send tests need
  // so the file counts as filed before. The path is returned as a string because batch sources are
  // texts.
  std::string source(const std::string& name, const std::string& content = "content") {
    const auto dir = sandbox_.root() / "picked";
    fs::create_directories(dir);
    std::ofstream(dir / name) << content;
    return (dir / name).string();
  }

  // A batch as the signed-in user of `role` sends it for its firm.
  json batch(std::string_view role, std::int64_t firm, std::optional<std::int64_t> client, const Texts& sources,
             std::optional<std::string> auto_create_name = std::nullopt) {
    // userId is the practice's user for that role, so the body matches whoever sign_in_as made
    // current. Tests overwrite fields afterwards to build mismatches.
    return {{"firmId", firm},
            {"userId", practice_.user(role)},
            {"role", role},
            {"clientId", client ? json(*client) : json(nullptr)},
            {"autoCreateName", auto_create_name ? json(*auto_create_name) : json(nullptr)},
            {"sources", sources}};
  }

  // The client's status after a first batch of five new files that completed
  // its checklist but made no login.
  json login_waiting(const json& answer) {
    EXPECT_EQ(answer.at("outcomes").size(), 5u);
    for (const auto& outcome : answer.at("outcomes")) EXPECT_EQ(outcome.at("alreadyFiled"), false);
    const auto& status = answer.at("statuses").at(0);
    // The client is active and complete even without a login. A login that cannot be made does not
    // undo the status.
    EXPECT_EQ(status.at("status"), "active");
    EXPECT_EQ(status.at("complete"), true);
    EXPECT_EQ(status.at("accountCreated"), false);
    return status;
  }

  std::int64_t documents() { return count("SELECT COUNT(*) FROM documents"); }
  // Sign-ins left out: the tests sign in as several users.
  std::int64_t audit_rows() { return count("SELECT COUNT(*) FROM audit_trails WHERE action <> 'login'"); }
  // Action names in insertion order, used to check the per-file sequence of audit rows.
  std::vector<std::string> actions_of(std::int64_t client) {
    auto conn = raw_db();
    return test::sql_texts(conn, "SELECT action FROM audit_trails WHERE client_id = " + std::to_string(client) +
                                     " ORDER BY id");
  }
};

TEST_F(IntakeUpload, ACompleteBatchFilesEveryTypeAndActivatesTheClientWithItsLogin) {
  // The initial password has to exist before the batch for accountCreated to come back true.
  set_initial_password();
  const auto client = new_client(practice_.alpha, "Harbour Trading Sdn Bhd");
  // Five names in the order of the types checked below, one per checklist item.
  const Texts files = {source("Trial balance 31 Dec 2025.xlsx"), source("Form 24 annual return.pdf"),
                       source("LHDN Form C.pdf"), source("EPF contributions.pdf"), source("Board resolution.pdf")};
  auto answer = ok_call("intake_upload_paths", batch("admin", practice_.alpha, client, files));

  EXPECT_EQ(answer.at("firmId"), practice_.alpha);
  // An admin gets no firm-role link.
  EXPECT_EQ(answer.at("rolesLinked"), json::array());
  EXPECT_EQ(answer.at("rejected"), json::array());
  const auto& outcomes = answer.at("outcomes");
  ASSERT_EQ(outcomes.size(), 5u);
  const Texts types = {"financial_statements", "ssm_annual_return", "tax_filings", "payroll", "governance_docs"};
  // The annual return and the board resolution share the governance category but keep separate
  // types.
  const Texts categories = {"financials", "governance", "tax", "payroll", "governance"};
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(outcomes[i].at("fileName"), fs::path(files[i]).filename().string());
    EXPECT_EQ(outcomes[i].at("docType"), types[i]);
    EXPECT_EQ(outcomes[i].at("category"), categories[i]);
    EXPECT_EQ(outcomes[i].at("clientId"), client);
    EXPECT_EQ(outcomes[i].at("clientName"), "Harbour Trading Sdn Bhd");
    EXPECT_EQ(outcomes[i].at("document").at("clientId"), client);
    EXPECT_EQ(count("SELECT COUNT(*) FROM documents WHERE doc_type = '" + types[i] + "' AND category = '" +
                    categories[i] + "' AND id = " + std::to_string(outcomes[i].at("document").at("id").get<int>())),
              1);
  }
  // The FYE came from the first file's name.
  EXPECT_EQ(outcomes[0].at("metadata"),
            json({{"fye", "2025-12-31"}, {"registrationNo", nullptr}, {"entityType", nullptr}, {"directors", json::array()}}));
  // The FYE read from the first file's name was written to the client.
  EXPECT_EQ(count("SELECT COUNT(*) FROM clients WHERE fye = '2025-12-31' AND id = " + std::to_string(client)), 1);

  ASSERT_EQ(answer.at("statuses").size(), 1u);
  const auto& status = answer.at("statuses")[0];
  EXPECT_EQ(status.at("clientId"), client);
  EXPECT_EQ(status.at("status"), "active");
  EXPECT_EQ(status.at("complete"), true);
  EXPECT_EQ(status.at("missing"), json::array());
  EXPECT_EQ(status.at("accountCreated"), true);
  // The FYE the batch supplied seeds the filing deadlines.
  EXPECT_EQ(status.at("deadlinesSeeded"), true);
  // Deadlines are seeded only because the client now has an FYE.
  EXPECT_GT(count("SELECT COUNT(*) FROM filing_deadlines WHERE client_id = " + std::to_string(client)), 0);
  EXPECT_EQ(client_status(client), "active");

  // Per file: the store's own row, the particulars found, the upload.
  EXPECT_EQ(actions_of(client),
            (Texts{"document_add", "intake_metadata", "intake_upload", "document_add", "intake_upload", "document_add",
                   "intake_upload", "document_add", "intake_upload", "document_add", "intake_upload",
                   "client_account_auto_created", "deadlines_seed", "intake_complete"}));
  const auto audit = audit_of(client);
  EXPECT_EQ(audit[1], "intake_metadata|parsed from docs: FYE=2025-12-31");
  EXPECT_EQ(audit[2], "intake_upload|financials/financial_statements 'Trial balance 31 Dec 2025.xlsx' -> client #" +
                          std::to_string(client) + " (Harbour Trading Sdn Bhd)");
  // All five upload rows carry the acting admin's role, user id and firm.
  EXPECT_EQ(count("SELECT COUNT(*) FROM audit_trails WHERE action = 'intake_upload' AND role = 'admin' AND user_id = " +
                  std::to_string(practice_.admin) + " AND firm_id = " + std::to_string(practice_.alpha)),
            5);

  // The client's own login signs in with the configured first password.
  auto signed_in = ok_call("auth_login", {{"username", "harbour_trading_sdn_bhd"}, {"password", kInitialPassword}});
  // The username is the client name in lower case with spaces turned into underscores.
  ASSERT_TRUE(signed_in.is_object());
  EXPECT_EQ(signed_in.at("user").at("role"), "client");
}

TEST_F(IntakeUpload, AnAccountantsFirstBatchLinksItsFirmRoleAndKeepsToItsScope) {
  // sign_in_as is called on the fixture's own dispatcher_; the body's user and role must match it.
  test::sign_in_as(dispatcher_, "accountant");
  // The fallback name has surrounding spaces. It is stored as Sample Co, so the name is trimmed.
  const auto first = ok_call("intake_upload_paths",
                             batch("accountant", practice_.alpha, std::nullopt,
                                   {source("scan.pdf"), source("tb.png"), source("trial balance.xlsx")}, " Sample Co "));
  // count reads the id through the single-value query; 0 means no such client.
  const auto client = count("SELECT id FROM clients WHERE name = 'Sample Co'");
  ASSERT_NE(client, 0);
  // A name with no markers is classified as other documents, which falls outside the accountant's
  // scope. The rejection is a line in the answer, not a failure, and the other files are still
  // filed.
  EXPECT_EQ(first.at("rejected"), json::array({"scan.pdf \u2014 accountant may not upload other documents"}));
  // The first batch by an accountant with no role in the firm adds that link and reports it.
  EXPECT_EQ(first.at("rolesLinked"), json::array({"accountant #" + std::to_string(practice_.accountant) +
                                           " auto-linked to firm #" + std::to_string(practice_.alpha)}));
  const auto& outcomes = first.at("outcomes");
  ASSERT_EQ(outcomes.size(), 2u);
  // Let in by its name (the token tb), stored by its text.
  EXPECT_EQ(outcomes[0].at("fileName"), "tb.png");
  EXPECT_EQ(outcomes[0].at("docType"), "governance_docs");
  EXPECT_EQ(outcomes[0].at("category"), "governance");
  EXPECT_EQ(outcomes[0].at("metadata").at("directors"), json::array({"Person One"}));
  EXPECT_EQ(outcomes[0].at("document").at("ocrText"), "Board resolution\nDirector: Person One");
  EXPECT_EQ(outcomes[1].at("docType"), "financial_statements");
  // The director found in the text becomes a governance register row for the new client.
  EXPECT_EQ(count("SELECT COUNT(*) FROM governance_records WHERE record_type = 'director' AND title = 'Person One' "
                  "AND client_id = " + std::to_string(client)),
            1);

  const auto& status = first.at("statuses").at(0);
  EXPECT_EQ(status.at("status"), "incomplete");
  // Financial statements and governance are covered, so three items remain, in checklist order.
  EXPECT_EQ(status.at("missing"), json::array({"ssm_annual_return", "tax_filings", "payroll"}));
  EXPECT_EQ(status.at("accountCreated"), false);
  EXPECT_EQ(audit_of(client).back(),
            "intake_incomplete|client 'Sample Co' intake incomplete \u2014 missing: ssm_annual_return, tax_filings, "
            "payroll");

  // Linked now: the next batch links nothing and files into the same client.
  const auto again = ok_call("intake_upload_paths",
                             batch("accountant", practice_.alpha, client, {source("payslips.pdf")}));
  // The payslips file covers payroll, leaving two items, and no second link is made.
  EXPECT_EQ(again.at("rolesLinked"), json::array());
  EXPECT_EQ(again.at("statuses").at(0).at("missing"), json::array({"ssm_annual_return", "tax_filings"}));
  EXPECT_EQ(count("SELECT COUNT(*) FROM firm_roles WHERE role = 'accountant' AND user_id = " +
                  std::to_string(practice_.accountant) + " AND firm_id = " + std::to_string(practice_.alpha)),
            1);
}

TEST_F(IntakeUpload, EachRolesScope) {
  struct Case {
    const char* role;
    const char* file;
    const char* rejected;  // nullptr: filed
  };
  // Each rejection names the category of the type found. The secretary may file governance but not
  // financials or tax. The accountant may file payroll but not governance. The auditor and the
  // admin file even an unclassified scan.
  const Case cases[] = {
      {"secretary", "TB.xlsx", "TB.xlsx \u2014 secretary may not upload financials documents"},
      {"secretary", "LHDN return.pdf", "LHDN return.pdf \u2014 secretary may not upload tax documents"},
      {"secretary", "Board minutes.pdf", nullptr},
      {"accountant", "Board minutes.pdf", "Board minutes.pdf \u2014 accountant may not upload governance documents"},
      {"accountant", "payroll.xlsx", nullptr},
      {"auditor", "scan.pdf", nullptr},
      {"admin", "scan.pdf", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.role) + " " + c.file);
    // The auditor works for Beta, everyone else here for Alpha.
    const auto firm = std::string(c.role) == "auditor" ? practice_.beta : practice_.alpha;
    // The name is unique per case, so every case gets its own fresh client.
    const auto client = new_client(firm, std::string("Client of ") + c.role + " " + c.file);
    test::sign_in_as(dispatcher_, c.role);
    const auto before = documents();
    auto answer = ok_call("intake_upload_paths", batch(c.role, firm, client, {source(c.file)}));
    if (c.rejected) {
      EXPECT_EQ(answer.at("rejected"), json::array({c.rejected}));
      EXPECT_EQ(answer.at("outcomes"), json::array());
      // Nothing filed: no status update, the client stays a draft.
      EXPECT_EQ(answer.at("statuses"), json::array());
      // A client whose only batch was rejected keeps the draft status new clients start with.
      EXPECT_EQ(client_status(client), "draft");
      EXPECT_EQ(documents(), before);
    } else {
      EXPECT_EQ(answer.at("rejected"), json::array());
      EXPECT_EQ(answer.at("outcomes").size(), 1u);
      // One filed document moves the draft client to incomplete.
      EXPECT_EQ(client_status(client), "incomplete");
    }
    // rolesLinked is checked only for these two roles; the secretary and accountant cases may link
    // on their first batch.
    if (std::string(c.role) == "auditor" || std::string(c.role) == "admin") {
      EXPECT_EQ(answer.at("rolesLinked"), json::array());
    }
    // Restores admin as the signed-in user before the next case.
    test::sign_in_as(dispatcher_, "admin");
  }
  // The auditor's filed batch in Beta added no firm-role row.
  EXPECT_EQ(count("SELECT COUNT(*) FROM firm_roles WHERE role = 'auditor' AND user_id = " +
                  std::to_string(practice_.auditor) + " AND firm_id = " + std::to_string(practice_.beta)),
            0);
}

TEST_F(IntakeUpload, RefusalsOfWhoActsFileNothing) {
  const auto alpha_client = new_client(practice_.alpha, "Alpha Client");
  const auto gamma_client = new_client(practice_.gamma, "Gamma Client");
  const auto file = source("trial balance.xlsx");
  test::sign_in_as(dispatcher_, "accountant");
  const auto before = documents();
  const auto audit_before = audit_rows();

  auto as_admin = batch("accountant", practice_.alpha, alpha_client, {file});
  // The body claims admin while the accountant is signed in.
  as_admin["role"] = "admin";
  auto as_other_user = batch("accountant", practice_.alpha, alpha_client, {file});
  as_other_user["userId"] = practice_.secretary;
  struct Case {
    const char* label;
    json body;
    std::string refusal;
  };
  // Each case breaks one check in turn: the role, the user, the firm, then the client. A new
  // client asked for in a foreign firm is refused on the firm, so New Co is never made.
  const Case cases[] = {
      {"another role", as_admin, "you are not signed in as 'admin'"},
      {"another user", as_other_user, "user #" + std::to_string(practice_.secretary) + " is not the signed-in user"},
      {"a firm not its own", batch("accountant", practice_.gamma, gamma_client, {file}),
       "firm #" + std::to_string(practice_.gamma) + " is not one of your firms"},
      {"a client outside its firms", batch("accountant", practice_.alpha, gamma_client, {file}),
       "client #" + std::to_string(gamma_client) + " is outside your firms"},
      {"a new client in a firm not its own", batch("accountant", practice_.gamma, std::nullopt, {file}, "New Co"),
       "firm #" + std::to_string(practice_.gamma) + " is not one of your firms"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(try_call("intake_upload_paths", c.body), err(c.refusal));
  }
  // A client user, acting as itself, may not use the intake at all.
  test::sign_in_as(dispatcher_, "client");
  // The client role is refused for the command as a whole, before any firm or client check.
  EXPECT_EQ(try_call("intake_upload_paths", batch("client", practice_.gamma, gamma_client, {file})),
            err("the client role may not use intake_upload_paths"));
  dispatcher_.sign_out();
  // After sign_out, every batch is refused first for having no signed-in user.
  EXPECT_EQ(try_call("intake_upload_paths", batch("admin", practice_.alpha, alpha_client, {file})),
            err("sign in first"));

  // None of the refusals filed a document, added a non-login audit row or created a client.
  EXPECT_EQ(documents(), before);
  EXPECT_EQ(audit_rows(), audit_before);
  EXPECT_EQ(count("SELECT COUNT(*) FROM clients WHERE name = 'New Co'"), 0);
}

TEST_F(IntakeUpload, BadBatchesAreRefusedBeforeAnythingIsFiled) {
  const auto beta_client = new_client(practice_.beta, "Beta Client");
  const auto good = source("trial balance.xlsx");
  const auto fifo = sandbox_.root() / "pipe.pdf";
  // A named pipe exists on disk but is not a regular file, so it is refused like a folder or a
  // missing path. The refusal comes before the good file in the same batch is filed.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto clients_before = count("SELECT COUNT(*) FROM clients");
  const auto audit_before = audit_rows();

  struct Case {
    const char* label;
    json body;
    std::string error;
  };
  const std::string folder = (sandbox_.root() / "picked").string();
  const std::string missing = (sandbox_.root() / "missing.pdf").string();
  // Path problems are found before the client is resolved; otherwise the Sample Co cases would
  // leave a client behind. An unknown id here carries the engagement prefix, unlike
  // register_document. The last case has no id, no fallback name and a first file with no name in
  // it.
  const Case cases[] = {
      {"no files", batch("admin", practice_.alpha, std::nullopt, {}, "Sample Co"),
       "no files were selected for intake"},
      {"a folder", batch("admin", practice_.alpha, std::nullopt, {good, folder}, "Sample Co"),
       "cannot upload '" + folder + "': not an existing file"},
      {"a missing file", batch("admin", practice_.alpha, std::nullopt, {good, missing}, "Sample Co"),
       "cannot upload '" + missing + "': not an existing file"},
      {"a FIFO", batch("admin", practice_.alpha, std::nullopt, {fifo.string(), good}, "Sample Co"),
       "cannot upload '" + fifo.string() + "': not an existing file"},
      {"a client of another firm", batch("admin", practice_.alpha, beta_client, {good}),
       "the selected client does not belong to this firm"},
      {"an unknown client", batch("admin", practice_.alpha, 987654, {good}),
       "engagement error: sqlite error: Query returned no rows"},
      {"no client and no name", batch("admin", practice_.alpha, std::nullopt, {source("scan1.pdf"), good}),
       "engagement error: a client name is required"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(try_call("intake_upload_paths", c.body), err(c.error));
  }
  EXPECT_EQ(documents(), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM clients"), clients_before);
  EXPECT_EQ(audit_rows(), audit_before);
  // Since nothing was filed, even the admin's batches left no firm-role row.
  EXPECT_EQ(count("SELECT COUNT(*) FROM firm_roles WHERE user_id = " + std::to_string(practice_.admin)), 0);
}

TEST_F(IntakeUpload, TheFirstFileNamesTheClientOfTheWholeBatch) {
  auto answer = ok_call("intake_upload_paths",
                        batch("admin", practice_.alpha, std::nullopt,
                              {source("ACME ENGINEERING SDN BHD - TB.pdf"), source("Beta Trading Sdn Bhd payroll.pdf")},
                              "Fallback Co"));
  const auto& outcomes = answer.at("outcomes");
  ASSERT_EQ(outcomes.size(), 2u);
  // The client is named by the whole first file name, extension included, and the Sdn Bhd read
  // from it is stored as its entity type.
  EXPECT_EQ(outcomes[0].at("clientName"), "ACME ENGINEERING SDN BHD - TB.pdf");
  // The second file joins the same client; its own name and the fallback are not used.
  EXPECT_EQ(outcomes[1].at("clientId"), outcomes[0].at("clientId"));
  EXPECT_EQ(count("SELECT COUNT(*) FROM clients WHERE name = 'ACME ENGINEERING SDN BHD - TB.pdf' AND "
                  "entity_type = 'Sdn Bhd'"),
            1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM clients WHERE name IN ('Fallback Co', 'Beta Trading Sdn Bhd payroll.pdf')"),
            0);
}

TEST_F(IntakeUpload, AFailureMidBatchKeepsWhatWasFiledAndAnswersOnlyTheError) {
  set_initial_password();
  const auto client = new_client(practice_.alpha, "Midway Co");
  // The page's paths are checked up front; a file that goes away during the
  // batch fails there.
  auto result = process_intake_upload(practice_.alpha, practice_.admin, "admin", client, std::nullopt,
                                      {source("trial balance.xlsx"), source("payroll.xlsx"),
                                       (sandbox_.root() / "gone.pdf").string(), source("LHDN Form C.pdf")});
  // Filing stops at the third file, and the fourth is never reached.
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().display(), "engagement error: no source file was selected");
  // The two files filed before the failure are kept, along with their upload audit rows.
  EXPECT_EQ(documents(), 2);
  EXPECT_EQ(count("SELECT COUNT(*) FROM audit_trails WHERE action = 'intake_upload'"), 2);
  // The status is not evaluated: a client that had no documents stays a draft.
  EXPECT_EQ(client_status(client), "draft");
}

// Without the first password of client logins a complete batch is filed and
// says the login waits; sent again once the setting exists, it stores nothing
// twice and the client gets its login.
TEST_F(IntakeUpload, ABatchSentAgainStoresNothingTwiceAndActivatesOnceThePasswordIsSet) {
  const auto client = new_client(practice_.alpha, "Unconfigured Co");
  const Texts sources = {source("TB.xlsx"), source("Form 24.pdf"), source("tax return.pdf"), source("payroll.xlsx"),
                         source("Board minutes.pdf")};
  // With no initial password set, the complete batch is filed but no login is made.
  const auto first = ok_call("intake_upload_paths", batch("admin", practice_.alpha, client, sources));
  const auto waiting = login_waiting(first);
  EXPECT_EQ(waiting.at("loginPending"),
            "The client's login waits for the setting 'client.initial_password': set it in Admin \u2192 "
            "Integrations, then upload again (files already stored are not stored twice).");
  EXPECT_EQ(count("SELECT COUNT(*) FROM users WHERE role = 'client'"), 1);  // the practice's own

  set_initial_password();
  // source() rewrote the same bytes under the same names, so every file is recognised as already
  // filed.
  const auto again = ok_call("intake_upload_paths", batch("admin", practice_.alpha, client, sources));
  ASSERT_EQ(again.at("outcomes").size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const auto& outcome = again.at("outcomes")[i];
    EXPECT_EQ(outcome.at("alreadyFiled"), true);
    // The answer returns the document rows stored the first time, not new ones.
    EXPECT_EQ(outcome.at("document"), first.at("outcomes")[i].at("document"));
    EXPECT_EQ(outcome.at("docType"), first.at("outcomes")[i].at("docType"));
  }
  const auto& activated = again.at("statuses").at(0);
  // The second send makes the login now that the password exists.
  EXPECT_EQ(activated.at("accountCreated"), true);
  EXPECT_EQ(activated.at("loginPending"), nullptr);
  EXPECT_EQ(count("SELECT COUNT(*) FROM users WHERE role = 'client' AND username = 'unconfigured_co'"), 1);
  // There are still five documents and five upload rows; nothing was stored twice.
  EXPECT_EQ(documents(), 5);
  EXPECT_EQ(count("SELECT COUNT(*) FROM audit_trails WHERE action = 'intake_upload'"), 5);
  std::size_t stored = 0;
  // The stored copies under the client's folder have no " (2)" names, so no file was copied again.
  for (const auto& entry : fs::directory_iterator(sandbox_.auth_dir() / "clients" / std::to_string(client))) {
    EXPECT_EQ(entry.path().filename().string().find(" (2)"), std::string::npos) << entry.path();
    ++stored;
  }
  EXPECT_EQ(stored, 5u);
}

// Whatever keeps a complete client's login from being made, the batch answers
// what it filed, the client is active with its deadlines, and the login waits
// with the reason; sent again once the cause is gone, the batch makes exactly
// one login.
TEST_F(IntakeUpload, ALoginThatCannotBeMadeWaitsWithItsReasonAndFollowsOnceMended) {
  set_initial_password();
  // Three characters, below the six-character minimum the refusal quotes.
  const std::string old_password = "Qz9";
  struct Case {
    std::string client;
    std::string username;  // of the login made once mended
    std::function<void(std::int64_t)> arrange;
    std::function<void(std::int64_t)> mend;
    std::string reason;
  };
  const auto sql = [&](const std::string& statement) {
    auto conn = raw_db();
    test::sql_exec(conn, statement);
  };
  // Each case blocks the login in its own way in arrange and removes the cause in mend. The AB
  // name fails the username length rule, and renaming the client gives the ab_co login. The link
  // trigger lets the user row be made but refuses the client's link.
  const std::vector<Case> cases = {
      {"Old Password Co", "old_password_co",
       [&](std::int64_t) {
         // Stored before the setting was checked, sealed as every secret is.
         auto sealed = platform::seal_secret(old_password);
         ASSERT_TRUE(sealed);
         auto conn = raw_db();
         // The short password is stored sealed under the setting, so it is refused on use, not
         // when set.
         ASSERT_TRUE(db::execute(conn, "UPDATE app_settings SET value = ?1 WHERE key = 'client.initial_password'",
                                 *sealed));
       },
       [&](std::int64_t) { set_initial_password(); },
       "The client's login waits for the setting 'client.initial_password': the value stored there is refused "
       "(password must be at least 6 characters); set a new one in Admin \u2192 Integrations, then upload again "
       "(files already stored are not stored twice)."},
      {"AB", "ab_co", [](std::int64_t) {},
       [&](std::int64_t client) { sql("UPDATE clients SET name = 'AB Co' WHERE id = " + std::to_string(client)); },
       "The client's login could not be made (auth error: username must be 3-32 alphanumeric characters or "
       "underscores): the documents are filed; upload again once that is mended (files already stored are not "
       "stored twice)."},
      {"Refused User Co", "refused_user_co",
       [&](std::int64_t) {
         // The trigger aborts every insert into users, so no login can be created.
         sql("CREATE TRIGGER refuse_users BEFORE INSERT ON users BEGIN SELECT RAISE(ABORT, 'no new users'); END");
       },
       [&](std::int64_t) { sql("DROP TRIGGER refuse_users"); },
       "The client's login could not be made (auth error: that username is already taken): the documents are "
       "filed; upload again once that is mended (files already stored are not stored twice)."},
      {"Refused Link Co", "refused_link_co",
       [&](std::int64_t) {
         // The user insert succeeds but linking the client aborts. The login count below shows
         // that user row does not remain.
         sql("CREATE TRIGGER refuse_link BEFORE UPDATE OF linked_user_id ON clients "
             "BEGIN SELECT RAISE(ABORT, 'no new links'); END");
       },
       [&](std::int64_t) { sql("DROP TRIGGER refuse_link"); },
       "The client's login could not be made (sqlite error: no new links): the documents are filed; upload again "
       "once that is mended (files already stored are not stored twice)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.client);
    const auto client = new_client(practice_.alpha, c.client);
    const std::string id = std::to_string(client);
    const Texts sources = {source("Trial balance 31 Dec 2025.xlsx"), source("Form 24.pdf"), source("tax return.pdf"),
                           source("payroll.xlsx"), source("Board minutes.pdf")};
    // Logins are counted over the whole table, so the check is against the count taken before
    // arrange.
    const auto logins = [&] { return count("SELECT COUNT(*) FROM users WHERE role = 'client'"); };
    const auto logins_before = logins();
    c.arrange(client);

    const auto first = ok_call("intake_upload_paths", batch("admin", practice_.alpha, client, sources));
    const auto waiting = login_waiting(first);
    // Deadlines are seeded even though the login failed.
    EXPECT_EQ(waiting.at("deadlinesSeeded"), true);
    EXPECT_EQ(waiting.at("loginPending"), c.reason);
    // The shown reason contains neither password.
    EXPECT_EQ(c.reason.find(old_password), std::string::npos);
    EXPECT_EQ(c.reason.find(kInitialPassword), std::string::npos);
    EXPECT_EQ(client_status(client), "active");
    EXPECT_EQ(count("SELECT COUNT(*) FROM documents WHERE client_id = " + id), 5);
    // Three deadlines seeded from the FYE in the first file's name.
    EXPECT_EQ(count("SELECT COUNT(*) FROM filing_deadlines WHERE client_id = " + id), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM clients WHERE linked_user_id IS NULL AND id = " + id), 1);
    EXPECT_EQ(logins(), logins_before);  // no half-made login left behind
    // The batch still ends with intake_complete, even though the login failed.
    EXPECT_EQ(actions_of(client).back(), "intake_complete");

    c.mend(client);
    const auto again = ok_call("intake_upload_paths", batch("admin", practice_.alpha, client, sources));
    for (const auto& outcome : again.at("outcomes")) EXPECT_EQ(outcome.at("alreadyFiled"), true);
    const auto& activated = again.at("statuses").at(0);
    EXPECT_EQ(activated.at("accountCreated"), true);
    EXPECT_EQ(activated.at("deadlinesSeeded"), false);  // seeded the first time
    EXPECT_EQ(activated.at("loginPending"), nullptr);
    // A third send makes no further login, so the login is made once only.
    const auto third = ok_call("intake_upload_paths", batch("admin", practice_.alpha, client, sources));
    EXPECT_EQ(third.at("statuses").at(0).at("accountCreated"), false);
    EXPECT_EQ(logins(), logins_before + 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM clients c JOIN users u ON u.id = c.linked_user_id WHERE u.username = '" +
                    c.username + "' AND c.id = " + id),
              1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM documents WHERE client_id = " + id), 5);
  }
  // The refused old password appears in no audit detail.
  EXPECT_EQ(count("SELECT COUNT(*) FROM audit_trails WHERE instr(COALESCE(detail, ''), '" + old_password + "') > 0"),
            0);
}

// The same file is the same name with the same bytes: a namesake with other
// bytes, or the same bytes under another name, is a new document.
TEST_F(IntakeUpload, OnlyTheSameNameWithTheSameBytesCountsAsFiledBefore) {
  set_initial_password();
  const auto client = new_client(practice_.alpha, "Refiled Co");
  // The first filing of TB.xlsx with the content figures.
  ok_call("intake_upload_paths", batch("admin", practice_.alpha, client, {source("TB.xlsx", "figures")}));
  const auto elsewhere = sandbox_.root() / "elsewhere";
  fs::create_directories(elsewhere);
  std::ofstream(elsewhere / "TB.xlsx") << "other figures";
  struct Case {
    std::string path;
    bool already_filed;
    const char* stored_name;
  };
  // The same path with the same bytes counts as filed. The same name with other bytes is new and
  // stored with a (2) suffix. The same bytes under another name are new too, stored with the space
  // turned into an underscore.
  const Case cases[] = {
      {source("TB.xlsx", "figures"), true, "TB.xlsx"},
      {(elsewhere / "TB.xlsx").string(), false, "TB (2).xlsx"},
      {source("TB copy.xlsx", "figures"), false, "TB_copy.xlsx"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const auto answer = ok_call("intake_upload_paths", batch("admin", practice_.alpha, client, {c.path}));
    const auto& outcome = answer.at("outcomes").at(0);
    EXPECT_EQ(outcome.at("alreadyFiled"), c.already_filed);
    EXPECT_EQ(fs::path(outcome.at("document").at("storedPath").get<std::string>()).filename(), c.stored_name);
  }
  // The original plus the two new documents; the exact re-send added none.
  EXPECT_EQ(documents(), 3);
}

}  // namespace
}  // namespace orv::intake
