#include <gtest/gtest.h>

#include "app/file_commands.h"
#include "app/scripted_dialogs.h"
#include "support/file_contents.h"
#include "support/recording_opener.h"
#include "support/temp_dir.h"

namespace orv::app {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::write_file;

const std::string kPdf = "%PDF-1.7\n1 0 obj\n<<>>\nendobj\n%%EOF\n";

TEST(SaveAuditPdfFile, RefusedBytesOpenNoDialog) {
  ScriptedDialogs dialogs;
  dialogs.answer(fs::path("/tmp/never-used.pdf"));
  EXPECT_EQ(save_audit_pdf_file(dialogs, "a.pdf", "").error(), "refusing to save an empty PDF");
  EXPECT_EQ(save_audit_pdf_file(dialogs, "a.pdf", "%PD").error(),
            "refusing to save data that is not a PDF (missing %PDF magic)");
  EXPECT_TRUE(dialogs.requests().empty());
}

TEST(SaveAuditPdfFile, SavesAtChosenPathAfterProposingCleanName) {
  test::TempDir dir;
  ScriptedDialogs dialogs;
  const auto chosen = dir / "chosen name.pdf";
  dialogs.answer(chosen);

  const auto saved = save_audit_pdf_file(dialogs, "Acme & Co-sme-triage-2025", kPdf);
  ASSERT_TRUE(saved.has_value()) << saved.error();
  EXPECT_EQ(*saved, chosen.string());
  EXPECT_EQ(read_file(chosen), kPdf);

  const auto asked = dialogs.requests();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].kind, ScriptedDialogs::Kind::SavePath);
  EXPECT_EQ(asked[0].title, "");
  EXPECT_EQ(asked[0].suggested_name, "Acme___Co-sme-triage-2025.pdf");
  ASSERT_EQ(asked[0].filters.size(), 1u);
  EXPECT_EQ(asked[0].filters[0].name, "PDF documents");
  EXPECT_EQ(asked[0].filters[0].extensions, std::vector<std::string>{"pdf"});
}

TEST(SaveAuditPdfFile, CancelWritesNothing) {
  test::TempDir dir;
  ScriptedDialogs dialogs;
  dialogs.cancel();
  EXPECT_EQ(save_audit_pdf_file(dialogs, "x", kPdf).error(), "save cancelled");
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(ExportWebBuild, CopiesBuildIntoChosenFolderOrAnswersWhyNot) {
  test::TempDir dir;
  test::ScopedEnv env;
  env.set("ORVELLINE_RESOURCE_DIR", (dir / "resources").string());
  ScriptedDialogs dialogs;

  dialogs.cancel();
  EXPECT_EQ(export_web_build(dialogs).error(), "export cancelled");
  EXPECT_EQ(dialogs.requests().at(0).title, "Choose a folder to export the web build (index.html)");
  EXPECT_EQ(dialogs.requests().at(0).kind, ScriptedDialogs::Kind::PickFolder);

  dialogs.answer(dir / "site");
  EXPECT_EQ(export_web_build(dialogs).error(),
            "web build not found next to the app (expected " +
                (dir / "resources" / "web_export").string() + ")");
  EXPECT_FALSE(fs::exists(dir / "site"));

  write_file(dir / "resources" / "web_export" / "index.html", "<html>");
  dialogs.answer(dir / "site");
  EXPECT_EQ(export_web_build(dialogs).value(), (dir / "site" / "web_export").string());
  EXPECT_EQ(read_file(dir / "site" / "web_export" / "index.html"), "<html>");
}

TEST(OpenSavedPath, OpensOnlyWhatThisProcessSaved) {
  test::DataSandbox sandbox;
  test::RecordingOpener opener;
  ScriptedDialogs dialogs;
  const auto chosen = sandbox.root() / "out" / "audit.pdf";
  fs::create_directories(chosen.parent_path());
  dialogs.answer(chosen);
  ASSERT_TRUE(save_audit_pdf_file(dialogs, "audit", kPdf).has_value());
  const auto log = save_error_log("{}");
  ASSERT_TRUE(log.has_value()) << log.error();

  // The saved file, another spelling of it, its folder and the error log open.
  for (const fs::path& path : {chosen, sandbox.root() / "out" / ".." / "out" / "audit.pdf",
                               chosen.parent_path(), fs::path(chosen.parent_path().string() + "/"),
                               fs::path(*log)}) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(open_saved_path(opener, path).has_value());
  }
  // What reaches the desktop is the path as checked, never the page's spelling.
  const auto carried_out = opener.opened();
  ASSERT_EQ(carried_out.size(), 5u);
  EXPECT_EQ(carried_out[1], chosen);
  EXPECT_EQ(carried_out[3], chosen.parent_path());

  // Anything else is refused and never reaches the desktop.
  write_file(sandbox.root() / "out" / "other.pdf", kPdf);
  fs::create_symlink(sandbox.root() / "out" / "other.pdf", sandbox.root() / "link.pdf");
  for (const fs::path& path : {sandbox.root() / "out" / "other.pdf", sandbox.root(),
                               fs::path("/bin/sh"), fs::path(), sandbox.root() / "link.pdf",
                               chosen / ".." / ".."}) {
    SCOPED_TRACE(path);
    const auto refused = open_saved_path(opener, path);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(), "Command plugin:opener|open_path not allowed by ACL");
  }
  EXPECT_EQ(opener.opened().size(), 5u);
}

}  // namespace
}  // namespace orv::app
