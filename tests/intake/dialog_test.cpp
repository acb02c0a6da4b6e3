// The intake commands that let the person pick the documents in a native
// dialog, with scripted answers: what a cancel or a refusal leaves (nothing),
// a single registered document (stored only: no type, no status change) and
// a bulk intake over the chosen files in the dialog's order.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/scripted_dialogs.h"
#include "intake/intake_fixture.h"

namespace orv::intake {
namespace {

namespace fs = std::filesystem;
using app::ScriptedDialogs;
using nlohmann::json;
using test::err;

// Drives the dialog-backed intake commands through window_, a dispatcher whose dialog service is
// dialogs_, a ScriptedDialogs. Each test queues a cancel, one path or a list of paths before a
// call, then reads back the dialog requests that were made. Identity checks run before any dialog
// opens, while firm and client checks run after the choice, so a refused client still costs one
// request. The fixture keeps any OCR program out of reach and signs in as admin before each test.
// The extension list is compared element by element, so its order must match the filter the
// commands send.
const std::vector<std::string> kDocumentExtensions = {"pdf", "xlsx", "xls", "csv", "png", "jpg", "jpeg", "bmp", "tiff"};

class IntakeDialogs : public test::IntakeTest {
 protected:
  // Runs before each test. The Tesseract variable points at a path under the sandbox that is never
  // created, and PATH points at another such path, so no OCR program is reachable. Signing in as
  // admin on window_ matches the userId and uploadedBy values the body builders send.
  IntakeDialogs() {
    sandbox_.env().set("ORVELLINE_TESSERACT", (sandbox_.root() / "no-tesseract").string());
    sandbox_.env().set("PATH", (sandbox_.root() / "empty-path").string());
    test::sign_in_as(window_, "admin");
  }

  // Writes a seven-byte file under picked/ and returns its path. Writing the same name again
  // truncates the file and rewrites the same bytes.
  fs::path source(const std::string& name) {
    const auto dir = sandbox_.root() / "picked";
    fs::create_directories(dir);
    std::ofstream(dir / name) << "content";
    return dir / name;
  }
  // Sends the command through window_, the dispatcher that has dialogs. try_call reaches a
  // dispatcher that cannot show one, as the first test's last check shows.
  app::Answer on_window(std::string_view command, const json& body) {
    return test::call(window_, command, body.dump());
  }
  // Body for intake_bulk_upload. It has no sources field because the files come from the dialog. A
  // missing client or name is sent as JSON null, not left out.
  json bulk(std::optional<std::int64_t> client, std::optional<std::string> auto_create_name = std::nullopt) {
    return {{"firmId", practice_.alpha},
            {"userId", practice_.admin},
            {"role", "admin"},
            {"clientId", client ? json(*client) : json(nullptr)},
            {"autoCreateName", auto_create_name ? json(*auto_create_name) : json(nullptr)}};
  }
  // Body for register_document. Unlike the bulk body, its fields sit under a req key. When
  // uploadedBy is given and is not the signed-in user, the command refuses before opening the
  // dialog.
  json registration(std::optional<std::int64_t> client, std::optional<std::string> auto_create_name = std::nullopt,
                    std::optional<std::int64_t> uploaded_by = std::nullopt) {
    return {{"req",
             {{"firmId", practice_.alpha},
              {"clientId", client ? json(*client) : json(nullptr)},
              {"autoCreateName", auto_create_name ? json(*auto_create_name) : json(nullptr)},
              {"uploadedBy", uploaded_by ? json(*uploaded_by) : json(nullptr)}}}};
  }
  std::int64_t documents() { return count("SELECT COUNT(*) FROM documents"); }

  // Declared before window_, which holds its address. Tests queue answers here and read requests()
  // back; the log keeps every dialog that was opened, in order, including cancelled ones.
  ScriptedDialogs dialogs_;
  // The same practice served as the window serves it, with dialogs.
  app::Dispatcher window_{app::Services{.dialogs = &dialogs_}};
};

// Each call consumes one queued answer, so cancel() is queued again before the second command.
// Neither command writes a document, an audit row or a status change.
TEST_F(IntakeDialogs, CancellingEitherDialogFilesNothing) {
  const auto client = new_client(practice_.alpha, "Acme");
  const auto audit_before = count("SELECT COUNT(*) FROM audit_trails");
  dialogs_.cancel();
  EXPECT_EQ(on_window("intake_bulk_upload", bulk(client)), err("file selection cancelled"));
  dialogs_.cancel();
  EXPECT_EQ(on_window("register_document", registration(client)), err("file selection cancelled"));
  EXPECT_EQ(documents(), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM audit_trails"), audit_before);
  EXPECT_EQ(client_status(client), "active");

  // Two requests, one per command. Bulk intake asks for several files and registration for one,
  // each with a single Documents filter.
  const auto asked = dialogs_.requests();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].kind, ScriptedDialogs::Kind::PickFiles);
  EXPECT_EQ(asked[0].title, "Choose documents for intake (PDF / Excel / scanned images)");
  EXPECT_EQ(asked[1].kind, ScriptedDialogs::Kind::PickFile);
  EXPECT_EQ(asked[1].title, "Choose a document (PDF, Excel, or scanned image)");
  for (const auto& request : asked) {
    ASSERT_EQ(request.filters.size(), 1u);
    EXPECT_EQ(request.filters[0].name, "Documents");
    EXPECT_EQ(request.filters[0].extensions, kDocumentExtensions);
  }

  // Without a dialog to show, the wait itself fails.
  EXPECT_EQ(try_call("register_document", registration(client)),
            err("failed to await dialog: no dialog can be shown here"));
}

// The initial password is set, but only two of the five checklist types arrive, so the first
// status stays incomplete. Outcomes come back in the order the dialog returned the paths.
TEST_F(IntakeDialogs, BulkUploadFilesTheChosenDocumentsInTheDialogsOrder) {
  set_initial_password();
  const auto client = new_client(practice_.alpha, "Acme");
  dialogs_.answer(std::vector<fs::path>{source("payroll.xlsx"), source("TB.xlsx")});
  auto answer = on_window("intake_bulk_upload", bulk(client));
  ASSERT_TRUE(answer.ok) << answer.json;
  const auto result = json::parse(answer.json);
  ASSERT_EQ(result.at("outcomes").size(), 2u);
  EXPECT_EQ(result.at("outcomes")[0].at("fileName"), "payroll.xlsx");
  EXPECT_EQ(result.at("outcomes")[1].at("docType"), "financial_statements");
  EXPECT_EQ(result.at("statuses")[0].at("status"), "incomplete");

  // A client of another firm is refused after the choice, before any file.
  const auto beta_client = new_client(practice_.beta, "Beta Client");
  // A fresh answer is queued because the firm check comes after the dialog. The document count
  // stays at two, the files from the first batch.
  dialogs_.answer(std::vector<fs::path>{source("TB 2025.xlsx")});
  EXPECT_EQ(on_window("intake_bulk_upload", bulk(beta_client)),
            err("the selected client does not belong to this firm"));
  EXPECT_EQ(documents(), 2);

  // Who acts is checked before any dialog opens.
  auto as_other = bulk(client);
  // The window is still signed in as admin, so a body naming the accountant fails the
  // signed-in-user check.
  as_other["userId"] = practice_.accountant;
  EXPECT_EQ(on_window("intake_bulk_upload", as_other),
            err("user #" + std::to_string(practice_.accountant) + " is not the signed-in user"));
  // Still two requests, from the first batch and the refused client; the mismatched user opened
  // none.
  EXPECT_EQ(dialogs_.requests().size(), 2u);
}

TEST_F(IntakeDialogs, RegisterDocumentOnlyStoresTheChosenFile) {
  const auto client = new_client(practice_.alpha, "Acme");
  // An upper-case .CSV extension; the stored kind comes back as other.
  dialogs_.answer(source("ledger export.CSV"));
  // A client id and a name are both given. With an id present, the name is not used to make a
  // client, as the count of clients with that name shows below.
  auto answer = on_window("register_document", registration(client, "Ignored Co", practice_.admin));
  ASSERT_TRUE(answer.ok) << answer.json;
  const auto result = json::parse(answer.json);
  EXPECT_EQ(result.at("client").at("id"), client);
  EXPECT_EQ(result.at("document").at("fileName"), "ledger export.CSV");
  EXPECT_EQ(result.at("document").at("fileKind"), "other");
  EXPECT_EQ(result.at("document").at("uploadedBy"), practice_.admin);
  EXPECT_EQ(result.at("ocrText"), nullptr);
  // No type, no category, no status change: the intake's work, not this one's.
  EXPECT_EQ(count("SELECT COUNT(*) FROM documents WHERE doc_type IS NULL AND category IS NULL"), 1);
  EXPECT_EQ(client_status(client), "active");
  EXPECT_EQ(count("SELECT COUNT(*) FROM clients WHERE name = 'Ignored Co'"), 0);
  // It turns the checklist's pending items into missing ones.
  EXPECT_EQ(ok_call("intake_completeness", {{"clientId", client}}).at("missingCount"), 5);
}

TEST_F(IntakeDialogs, RegisterDocumentFindsOrMakesTheClientAndAnswersEngagementTexts) {
  // Named after no company: the fallback name.
  dialogs_.answer(source("scan1.pdf"));
  // There is no client id, so the given name becomes a new client in the signed-in firm.
  auto made = on_window("register_document", registration(std::nullopt, "Sample Co"));
  ASSERT_TRUE(made.ok) << made.json;
  EXPECT_EQ(json::parse(made.json).at("client").at("name"), "Sample Co");
  EXPECT_EQ(count("SELECT COUNT(*) FROM clients WHERE name = 'Sample Co' AND firm_id = " +
                  std::to_string(practice_.alpha)),
            1);

  const auto beta_client = new_client(practice_.beta, "Beta Client");
  const auto before = documents();
  struct Case {
    const char* label;
    json body;
    const char* error;
  };
  // Each case queues its own answer because every refusal here comes after the file is chosen. The
  // unknown id surfaces the raw lookup error, with no engagement prefix.
  const Case cases[] = {
      {"no client and no name", registration(std::nullopt), "a client name is required"},
      {"a client of another firm", registration(beta_client), "the selected client does not belong to this firm"},
      {"an unknown client", registration(987654), "sqlite error: Query returned no rows"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    dialogs_.answer(source("scan2.pdf"));
    EXPECT_EQ(on_window("register_document", c.body), err(c.error));
  }
  // None of the three refused cases stored a document.
  EXPECT_EQ(documents(), before);

  // An uploader other than the signed-in user is refused before the dialog.
  const auto asked = dialogs_.requests().size();
  // The secretary as uploader is refused without a dialog, so the request count taken just before
  // is unchanged.
  EXPECT_EQ(on_window("register_document", registration(std::nullopt, "Sample Co", practice_.secretary)),
            err("user #" + std::to_string(practice_.secretary) + " is not the signed-in user"));
  EXPECT_EQ(dialogs_.requests().size(), asked);
}

}  // namespace
}  // namespace orv::intake
