// The file-output commands through the real dispatcher: who may call them,
// the dialogs they ask, what lands on disk, and the opener's open_path, which
// opens only what this process saved.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/dispatcher.h"
#include "app/scripted_dialogs.h"
#include "support/dispatch_call.h"
#include "support/file_contents.h"
#include "support/practice.h"
#include "support/recording_opener.h"
#include "support/temp_dir.h"

namespace orv::app {
namespace {

namespace fs = std::filesystem;
using test::call;
using test::err;
using test::ok;
using test::read_file;
using test::write_file;

const std::string kPdf = "%PDF-1.7\n1 0 obj\n<<>>\nendobj\n%%EOF\n";

nlohmann::json bytes_json(const std::string& bytes) {
  auto array = nlohmann::json::array();
  for (const char c : bytes) array.push_back(static_cast<unsigned char>(c));
  return array;
}

std::string audit_pdf_args(const std::string& file_name, const std::string& bytes) {
  return nlohmann::json{{"fileName", file_name}, {"pdfBytes", bytes_json(bytes)}}.dump();
}

Answer ok_path(const fs::path& path) { return ok(nlohmann::json(path.string()).dump()); }

// The real command set on a sandboxed practice, with scripted dialogs and a
// recording opener. Nobody is signed in at the start; saving needs only a
// signed-in user, so the least of them (a client) signs in; a draft report
// needs staff (the secretary).
struct FileCommands : ::testing::Test {
  test::DataSandbox sandbox;
  ScriptedDialogs dialogs;
  test::RecordingOpener opener;
  Dispatcher dispatcher{Services{.dialogs = &dialogs, .opener = &opener}};

  void SetUp() override {
    test::make_practice(dispatcher);
    dispatcher.sign_out();
  }
  void sign_in(std::string_view role = "client") { test::sign_in_as(dispatcher, role); }
  fs::path resources() const { return sandbox.root() / "resources"; }
};

TEST_F(FileCommands, SavesNeedSignInExceptTheErrorLogAndRefusalsAskNothing) {
  sandbox.env().set("ORVELLINE_RESOURCE_DIR", resources().string());
  write_file(resources() / "web_export" / "index.html", "<html>");
  dialogs.answer(sandbox.root() / "never.pdf");

  EXPECT_EQ(call(dispatcher, "save_audit_pdf_file", audit_pdf_args("a", kPdf)), err("sign in first"));
  EXPECT_EQ(call(dispatcher, "export_web_build", "{}"), err("sign in first"));
  EXPECT_EQ(call(dispatcher, "save_report_pdf",
                 nlohmann::json{{"company", "Acme"}, {"year", "2025"}, {"bytes", bytes_json(kPdf)}}.dump()),
            err("sign in first"));
  EXPECT_TRUE(dialogs.requests().empty());
  EXPECT_FALSE(fs::exists(sandbox.root() / "reports"));

  const auto log = call(dispatcher, "save_error_log", R"({"payload":"{\"entries\": []}"})");
  ASSERT_TRUE(log.ok) << log.json;
  const fs::path log_path = nlohmann::json::parse(log.json).get<std::string>();
  EXPECT_EQ(log_path.parent_path(), sandbox.root() / "data" / "orvelline_modular" / "logs");
  EXPECT_EQ(read_file(log_path), "{\"entries\": []}");

  sign_in();
  EXPECT_EQ(call(dispatcher, "save_audit_pdf_file", audit_pdf_args("a", "")),
            err("refusing to save an empty PDF"));
  EXPECT_EQ(call(dispatcher, "save_audit_pdf_file", audit_pdf_args("a", "%PD")),
            err("refusing to save data that is not a PDF (missing %PDF magic)"));
  EXPECT_EQ(call(dispatcher, "save_audit_pdf_file",
                 nlohmann::json{{"file_name", "a"}, {"pdf_bytes", bytes_json(kPdf)}}.dump()),
            err("invalid args `fileName` for command `save_audit_pdf_file`: "
                "command save_audit_pdf_file missing required key fileName"));
  EXPECT_TRUE(dialogs.requests().empty());
}

TEST_F(FileCommands, AuditPdfLandsAtTheChosenPathOrCancels) {
  sign_in();
  const auto chosen = sandbox.root() / "chosen" / "Final package.pdf";
  fs::create_directories(chosen.parent_path());
  write_file(chosen, "an older file the user agreed to replace");
  dialogs.answer(chosen);

  EXPECT_EQ(call(dispatcher, "save_audit_pdf_file", audit_pdf_args("Acme & Co-sme-triage-2025", kPdf)),
            ok_path(chosen));
  EXPECT_EQ(read_file(chosen), kPdf);
  const auto asked = dialogs.requests();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].kind, ScriptedDialogs::Kind::SavePath);
  EXPECT_EQ(asked[0].title, "");
  EXPECT_EQ(asked[0].suggested_name, "Acme___Co-sme-triage-2025.pdf");
  ASSERT_EQ(asked[0].filters.size(), 1u);
  EXPECT_EQ(asked[0].filters[0].name, "PDF documents");
  EXPECT_EQ(asked[0].filters[0].extensions, std::vector<std::string>{"pdf"});

  dialogs.cancel();
  EXPECT_EQ(call(dispatcher, "save_audit_pdf_file", audit_pdf_args("x", kPdf)), err("save cancelled"));
  EXPECT_EQ(fs::directory_iterator(chosen.parent_path())->path(), chosen);  // nothing else written
}

TEST_F(FileCommands, ReportPdfGoesToTheReportsFolderUnderACleanName) {
  sign_in("secretary");
  const auto args = nlohmann::json{{"company", "  Acme Sdn. Bhd.  "}, {"year", "../2025"}, {"bytes", bytes_json(kPdf)}};
  const auto expected = sandbox.root() / "reports" / "Acme_Sdn._Bhd.-financial-statements-2025-draft.pdf";
  EXPECT_EQ(call(dispatcher, "save_report_pdf", args.dump()), ok_path(expected));
  EXPECT_EQ(call(dispatcher, "save_report_pdf", args.dump()), ok_path(expected));
  EXPECT_EQ(read_file(expected), kPdf);
}

// The draft is checked like an audit PDF: page bytes that are not a PDF never
// reach the disk under a .pdf name, and an earlier draft stays as it was.
TEST_F(FileCommands, ReportPdfRefusesWhatIsNotAPdf) {
  sign_in("secretary");
  const auto expected = sandbox.root() / "reports" / "Acme-financial-statements-2025-draft.pdf";
  const auto save = [&](const std::string& bytes) {
    return call(dispatcher, "save_report_pdf",
                nlohmann::json{{"company", "Acme"}, {"year", "2025"}, {"bytes", bytes_json(bytes)}}.dump());
  };
  ASSERT_EQ(save(kPdf), ok_path(expected));
  EXPECT_EQ(save(""), err("refusing to save an empty PDF"));
  EXPECT_EQ(save("<html>%PDF"), err("refusing to save data that is not a PDF (missing %PDF magic)"));
  EXPECT_EQ(read_file(expected), kPdf);
}

// Names built from a long company name fit the file system's 255 bytes: the
// dialog is offered the page's name cut before ".pdf" and marked, a name of
// the full 255 bytes chosen there saves, and a draft's year keeps at most 8
// digits (more is refused before anything is written).
TEST_F(FileCommands, NamesFromALongCompanyFitTheFileNameLimit) {
  sign_in("secretary");
  const std::string company = "Syarikat " + std::string(291, 'M');  // a client name's cap: 300 characters
  const auto chosen = sandbox.root() / (std::string(251, 'p') + ".pdf");
  dialogs.answer(chosen);
  EXPECT_EQ(call(dispatcher, "save_audit_pdf_file",
                 audit_pdf_args(company + "-Financial-Statements-2025-final.pdf", kPdf)),
            ok_path(chosen));
  EXPECT_EQ(read_file(chosen), kPdf);
  const auto proposed = dialogs.requests().at(0).suggested_name;
  EXPECT_EQ(proposed.size(), 255u);
  EXPECT_TRUE(proposed.starts_with("Syarikat_MMM")) << proposed;
  EXPECT_TRUE(proposed.ends_with(".pdf")) << proposed;

  const auto draft = [&](const char* year) {
    return call(dispatcher, "save_report_pdf",
                nlohmann::json{{"company", company}, {"year", year}, {"bytes", bytes_json(kPdf)}}.dump());
  };
  EXPECT_TRUE(draft("2024/2025").ok);
  EXPECT_EQ(draft("2024/20251"), err("a report year must have at most 8 digits"));
  EXPECT_EQ(std::distance(fs::directory_iterator(sandbox.root() / "reports"), fs::directory_iterator()), 1);
}

// Whatever the umask, every saved file is 0600 and every folder made for one
// 0700; a folder that was there keeps its mode (0755 here), and a draft that
// was readable by others is private once saved again.
TEST_F(FileCommands, SavedFilesArePrivateWhateverTheUmask) {
  const auto mode_of = [](const fs::path& path) {
    return static_cast<unsigned>(fs::status(path).permissions() & fs::perms::mask);
  };
  const auto path_of = [](const Answer& answer) {
    EXPECT_TRUE(answer.ok) << answer.json;
    return answer.ok ? fs::path(nlohmann::json::parse(answer.json).get<std::string>()) : fs::path();
  };
  const auto report_args = nlohmann::json{{"company", "Acme"}, {"year", "2025"}, {"bytes", bytes_json(kPdf)}}.dump();
  sign_in("accountant");
  for (const mode_t mask : {mode_t{0}, mode_t{022}}) {
    SCOPED_TRACE(::testing::Message() << "umask " << mask);
    const auto root = sandbox.root() / ("umask-" + std::to_string(mask));
    const auto open_folder = root / "shared-reports";
    fs::create_directories(open_folder);
    fs::permissions(open_folder, static_cast<fs::perms>(0755));
    write_file(open_folder / "Acme-financial-statements-2025-draft.pdf", "an older draft");
    fs::permissions(open_folder / "Acme-financial-statements-2025-draft.pdf", static_cast<fs::perms>(0644));
    dialogs.answer(open_folder / "audit.pdf");

    const mode_t before = ::umask(mask);
    sandbox.env().set("ORVELLINE_REPORTS_DIR", open_folder.string());
    const auto draft = path_of(call(dispatcher, "save_report_pdf", report_args));
    sandbox.env().set("ORVELLINE_REPORTS_DIR", (root / "new" / "reports").string());
    const auto new_draft = path_of(call(dispatcher, "save_report_pdf", report_args));
    const auto audit = path_of(call(dispatcher, "save_audit_pdf_file", audit_pdf_args("audit", kPdf)));
    const auto log = path_of(call(dispatcher, "save_error_log", R"({"payload":"{}"})"));
    ::umask(before);

    EXPECT_EQ(draft, open_folder / "Acme-financial-statements-2025-draft.pdf");
    EXPECT_EQ(read_file(draft), kPdf);
    for (const auto& file : {draft, new_draft, audit, log}) EXPECT_EQ(mode_of(file), 0600u) << file;
    EXPECT_EQ(mode_of(open_folder), 0755u);
    for (const auto& folder : {root / "new", root / "new" / "reports", log.parent_path()}) {
      EXPECT_EQ(mode_of(folder), 0700u) << folder;
    }
  }
  EXPECT_EQ(mode_of(sandbox.root() / "data" / "orvelline_modular"), 0700u);
}

TEST_F(FileCommands, WebBuildExportCopiesTheTreeOrSaysWhyNot) {
  sandbox.env().set("ORVELLINE_RESOURCE_DIR", resources().string());
  sign_in();
  const auto site = sandbox.root() / "site";

  dialogs.cancel();
  EXPECT_EQ(call(dispatcher, "export_web_build", "{}"), err("export cancelled"));
  EXPECT_EQ(dialogs.requests().at(0).kind, ScriptedDialogs::Kind::PickFolder);
  EXPECT_EQ(dialogs.requests().at(0).title, "Choose a folder to export the web build (index.html)");

  dialogs.answer(site);
  EXPECT_EQ(call(dispatcher, "export_web_build", "{}"),
            err("web build not found next to the app (expected " + (resources() / "web_export").string() + ")"));
  EXPECT_FALSE(fs::exists(site));

  write_file(resources() / "web_export" / "index.html", "<html>");
  write_file(resources() / "web_export" / "assets" / "app.js", "run()");
  fs::create_symlink("assets", resources() / "web_export" / "static");
  dialogs.answer(site);
  EXPECT_EQ(call(dispatcher, "export_web_build", "{}"), ok_path(site / "web_export"));
  EXPECT_EQ(read_file(site / "web_export" / "assets" / "app.js"), "run()");
  EXPECT_EQ(fs::read_symlink(site / "web_export" / "static"), "assets");
}

TEST_F(FileCommands, WithoutDialogsTheWaitFails) {
  Dispatcher headless{Services{.opener = &opener}};
  test::sign_in_as(headless, "client");
  EXPECT_EQ(call(headless, "export_web_build", "{}"), err("failed to await dialog: no dialog can be shown here"));
  EXPECT_EQ(call(headless, "save_audit_pdf_file", audit_pdf_args("a", kPdf)),
            err("failed to await dialog: no dialog can be shown here"));
}

TEST_F(FileCommands, OpenPathOpensOnlyWhatThisProcessSaved) {
  sign_in();
  const auto chosen = sandbox.root() / "out" / "audit.pdf";
  fs::create_directories(chosen.parent_path());
  dialogs.answer(chosen);
  ASSERT_EQ(call(dispatcher, "save_audit_pdf_file", audit_pdf_args("audit", kPdf)), ok_path(chosen));
  const auto open = [&](const fs::path& path) {
    return call(dispatcher, "plugin:opener|open_path", nlohmann::json{{"path", path.string()}, {"with", nullptr}}.dump());
  };

  // The saved file, another spelling of it and its folder open; the desktop
  // gets the path as checked, never the page's spelling.
  for (const fs::path& path : {chosen, sandbox.root() / "out" / ".." / "out" / "audit.pdf", chosen.parent_path(),
                               fs::path(chosen.parent_path().string() + "/")}) {
    EXPECT_EQ(open(path), ok("null")) << path;
  }
  EXPECT_EQ(opener.opened(), (std::vector<fs::path>{chosen, chosen, chosen.parent_path(), chosen.parent_path()}));

  // Anything else is refused and never reaches the desktop.
  write_file(sandbox.root() / "out" / "other.pdf", kPdf);
  fs::create_symlink(sandbox.root() / "out" / "other.pdf", sandbox.root() / "link.pdf");
  for (const fs::path& path : {sandbox.root() / "out" / "other.pdf", sandbox.root(), fs::path("/bin/sh"),
                               fs::path(), sandbox.root() / "link.pdf", chosen / ".." / ".."}) {
    EXPECT_EQ(open(path), err("Command plugin:opener|open_path not allowed by ACL")) << path;
  }
  EXPECT_EQ(opener.opened().size(), 4u);

  Dispatcher no_desktop{Services{}};
  EXPECT_EQ(call(no_desktop, "plugin:opener|open_path", nlohmann::json{{"path", chosen.string()}}.dump()),
            err("there is no desktop to open this on"));
}

}  // namespace
}  // namespace orv::app
