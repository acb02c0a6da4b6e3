// The file-output commands through the real dispatcher: who may call them,
// the dialogs they ask, what lands on disk, and the opener's open_path, which
// opens only what this process saved.
#include <sys/stat.h>

#include <functional>
#include <map>
#include <optional>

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
  // The page's call after a save.
  Answer open(const fs::path& path) {
    return call(dispatcher, "plugin:opener|open_path",
                nlohmann::json{{"path", path.string()}, {"with", nullptr}}.dump());
  }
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

std::string inside_data(const fs::path& path) {
  return path.string() + " lies inside Orvelline's own data and may not be written to; choose a place outside it";
}

// The save dialog reaches the program's own files as a path named by the page
// does: a target inside its data (reached directly, through ".." or a link, or
// not there yet) is refused and left as it was; one outside is saved.
TEST_F(FileCommands, SaveTargetsInsideTheProgramsDataAreRefused) {
  sign_in();
  const auto root = sandbox.root();
  const auto app_folder = root / "data" / "orvelline_modular";
  const fs::path stored = root / "auth" / "clients" / "5" / "Omega-Bank-Statement.pdf";
  for (const auto& file : {stored, root / "ledgers" / "Omega_2025.db", root / "eval" / "sme_triage.db",
                           root / "reports" / "Omega-financial-statements-2025-draft.pdf", app_folder / "secret.key"}) {
    if (!fs::exists(file)) write_file(file, "someone else's " + file.filename().string());
  }
  fs::create_directories(root / "outside");
  fs::create_symlink(root / "auth" / "auth.db", root / "outside" / "auth-link.pdf");
  fs::create_directory_symlink(root / "auth" / "clients", root / "outside" / "clients");
  const std::vector<fs::path> targets = {
      root / "auth" / "auth.db",
      stored,
      root / "ledgers" / "Omega_2025.db",
      root / "eval" / "sme_triage.db",
      root / "reports" / "Omega-financial-statements-2025-draft.pdf",
      app_folder / "secret.key",
      root / "auth" / "new.pdf",
      root / "outside" / ".." / "auth" / "auth.db",
      root / "outside" / "auth-link.pdf",
      root / "outside" / "clients" / "5" / "new.pdf",
  };
  std::map<fs::path, std::string> before;
  for (const auto& target : targets) {
    if (fs::exists(target)) before[target] = read_file(target);
  }
  ASSERT_EQ(before.size(), 8u);

  for (const auto& target : targets) {
    dialogs.answer(target);
    EXPECT_EQ(call(dispatcher, "save_audit_pdf_file", audit_pdf_args("audit", kPdf)), err(inside_data(target)));
  }
  for (const auto& target : targets) {
    if (before.contains(target)) {
      EXPECT_EQ(read_file(target), before[target]) << target;
    } else {
      EXPECT_FALSE(fs::exists(target)) << target;
    }
  }
  EXPECT_TRUE(fs::is_symlink(root / "outside" / "auth-link.pdf"));
  sign_in("accountant");  // the main database still answers

  const auto outside = root / "outside" / "Final.pdf";
  dialogs.answer(outside);
  EXPECT_EQ(call(dispatcher, "save_audit_pdf_file", audit_pdf_args("audit", kPdf)), ok_path(outside));
  EXPECT_EQ(read_file(outside), kPdf);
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

// An export copies into <folder>/web_export, replacing what it finds there.
// That copy may neither lie inside the program's data nor hold any of it. A
// folder that only holds the data beside the copy (the sandbox here, as the
// home folder would) is a fine choice, and a link planted in an earlier
// export is replaced, never written through.
TEST_F(FileCommands, ExportsInsideTheProgramsDataAreRefused) {
  sandbox.env().set("ORVELLINE_RESOURCE_DIR", resources().string());
  write_file(resources() / "web_export" / "index.html", "<html>");
  write_file(resources() / "web_export" / "assets" / "app.js", "run()");
  sign_in();
  const auto root = sandbox.root();
  fs::create_directories(root / "outside");
  fs::create_directory_symlink(root / "auth", root / "outside" / "auth-link");
  for (const auto& folder : {root / "auth", root / "auth" / "clients" / "5", root / "ledgers", root / "eval",
                             root / "reports", root / "data" / "orvelline_modular", root / "outside" / "auth-link"}) {
    dialogs.answer(folder);
    EXPECT_EQ(call(dispatcher, "export_web_build", "{}"), err(inside_data(folder / "web_export")));
    EXPECT_FALSE(fs::exists(folder / "web_export")) << folder;
  }

  sandbox.env().set("ORVELLINE_REPORTS_DIR", (root / "site" / "web_export" / "reports").string());
  dialogs.answer(root / "site");
  EXPECT_EQ(call(dispatcher, "export_web_build", "{}"),
            err((root / "site" / "web_export").string() +
                " holds Orvelline's own data and may not be written to; choose a place outside it"));
  EXPECT_FALSE(fs::exists(root / "site"));
  sandbox.env().set("ORVELLINE_REPORTS_DIR", (root / "reports").string());

  const auto stored = root / "auth" / "clients" / "5" / "app.js";
  write_file(stored, "a stored document");
  fs::create_directories(root / "web_export");
  fs::create_directory_symlink(stored.parent_path(), root / "web_export" / "assets");
  dialogs.answer(root);
  EXPECT_EQ(call(dispatcher, "export_web_build", "{}"), ok_path(root / "web_export"));
  EXPECT_EQ(read_file(stored), "a stored document");
  EXPECT_FALSE(fs::is_symlink(root / "web_export" / "assets"));
  EXPECT_EQ(read_file(root / "web_export" / "assets" / "app.js"), "run()");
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
  test::sign_in_as(no_desktop, "client");
  const auto log = call(no_desktop, "save_error_log", R"({"payload":"{}"})");
  ASSERT_TRUE(log.ok) << log.json;
  const auto log_path = nlohmann::json::parse(log.json);
  EXPECT_EQ(call(no_desktop, "plugin:opener|open_path", nlohmann::json{{"path", log_path}}.dump()),
            err("there is no desktop to open this on"));
}

// open_path opens only what the signed-in user saved since signing in: after
// a sign-out (by the page or by a reload) the opener serves nobody, and
// neither the next user nor the same one signed in again opens what was saved
// before.
TEST_F(FileCommands, OpenPathForgetsWhatWasSavedWhenTheUserChanges) {
  const auto chosen = sandbox.root() / "out" / "audit.pdf";
  fs::create_directories(chosen.parent_path());
  const auto refused = err("Command plugin:opener|open_path not allowed by ACL");
  const std::string draft_args =
      nlohmann::json{{"company", "Acme"}, {"year", "2025"}, {"bytes", bytes_json(kPdf)}}.dump();
  const auto draft = sandbox.root() / "reports" / "Acme-financial-statements-2025-draft.pdf";

  struct Change {
    const char* label;
    std::function<void()> run;
    bool signs_out;
  };
  const Change changes[] = {
      {"log out", [&] { EXPECT_EQ(call(dispatcher, "auth_logout", "{}"), ok("null")); }, true},
      {"reload", [&] { dispatcher.sign_out(); }, true},
      {"another user signs in", [&] { sign_in("accountant"); }, false},
  };
  for (const auto& change : changes) {
    SCOPED_TRACE(change.label);
    sign_in("secretary");
    dialogs.answer(chosen);
    ASSERT_EQ(call(dispatcher, "save_audit_pdf_file", audit_pdf_args("audit", kPdf)), ok_path(chosen));
    ASSERT_EQ(call(dispatcher, "save_report_pdf", draft_args), ok_path(draft));
    EXPECT_EQ(open(chosen), ok("null"));
    EXPECT_EQ(open(draft.parent_path()), ok("null"));
    const auto opened = opener.opened().size();

    change.run();
    if (change.signs_out) {
      EXPECT_EQ(open(chosen), err("sign in first"));
      sign_in("accountant");
    }
    EXPECT_EQ(open(chosen), refused);
    EXPECT_EQ(open(draft), refused);
    sign_in("secretary");
    EXPECT_EQ(open(chosen), refused);
    EXPECT_EQ(open(draft), refused);
    EXPECT_EQ(opener.opened().size(), opened);
  }
}

// Answers the save dialog only after its user has signed out and another has
// signed in, as may happen while a dialog is open.
class SignInAnotherWhileAsking final : public Dialogs {
 public:
  explicit SignInAnotherWhileAsking(fs::path answer) : answer_(std::move(answer)) {}
  std::optional<fs::path> pick_file(const std::string&, const std::vector<FileFilter>&) override { return {}; }
  std::vector<fs::path> pick_files(const std::string&, const std::vector<FileFilter>&) override { return {}; }
  std::optional<fs::path> pick_folder(const std::string&) override { return {}; }
  std::optional<fs::path> save_path(const std::string&, const std::string&, const std::vector<FileFilter>&) override {
    dispatcher->sign_out();
    test::sign_in_as(*dispatcher, "accountant");
    return answer_;
  }
  Dispatcher* dispatcher = nullptr;

 private:
  fs::path answer_;
};

TEST_F(FileCommands, ASaveThatEndsAfterItsUserLeftIsNotOpenedForTheNext) {
  const auto chosen = sandbox.root() / "late.pdf";
  SignInAnotherWhileAsking asking(chosen);
  Dispatcher late{Services{.dialogs = &asking, .opener = &opener}};
  asking.dispatcher = &late;
  test::sign_in_as(late, "secretary");
  EXPECT_EQ(call(late, "save_audit_pdf_file", audit_pdf_args("late", kPdf)), ok_path(chosen));
  EXPECT_EQ(read_file(chosen), kPdf);
  EXPECT_EQ(call(late, "plugin:opener|open_path", nlohmann::json{{"path", chosen.string()}}.dump()),
            err("Command plugin:opener|open_path not allowed by ACL"));
  EXPECT_TRUE(opener.opened().empty());
}

}  // namespace
}  // namespace orv::app
