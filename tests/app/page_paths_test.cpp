// Files named by the page, or chosen in a dialog, to be read as documents:
// every command that reads one refuses the program's own files (reached
// directly, through ".." or through a symbolic link), a path holding NUL and
// a file over the size cap, and reads or copies nothing then; a file outside
// the program's data is still read.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/dispatcher.h"
#include "app/page_paths.h"
#include "app/scripted_dialogs.h"
#include "db/sqlite.h"
#include "modules/auth/auth_db.h"
#include "support/dispatch_call.h"
#include "support/file_contents.h"
#include "support/practice.h"
#include "support/sql_peek.h"
#include "support/temp_dir.h"

namespace orv::app {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::err;

std::string inside(const std::string& path) {
  return path + " lies inside Orvelline's own data and may not be read as a document";
}

// An accountant of firms Alpha and Beta works on a client of Alpha, as the
// page and the window let it; Tesseract is a stand-in that answers one line.
class PagePaths : public ::testing::Test {
 protected:
  PagePaths() {
    const auto bin = sandbox.root() / "bin";
    fs::create_directories(bin);
    std::ofstream(bin / "tesseract") << "#!/bin/sh\n[ \"$1\" = --version ] && exit 0\necho page text\n";
    fs::permissions(bin / "tesseract", fs::perms::owner_all);
    sandbox.env().set("ORVELLINE_TESSERACT", (bin / "tesseract").string());
    client = test::make_client(dispatcher, practice.alpha, "Alpha Client");
    test::sign_in_as(dispatcher, "accountant");
  }

  // Each command that reads a file, given the path through its argument or
  // through its dialog.
  struct Reader {
    const char* command;
    std::function<Answer(const std::string& path)> read;
  };
  std::vector<Reader> readers() {
    const auto uploader = json{{"firmId", practice.alpha}, {"userId", practice.accountant}, {"role", "accountant"},
                               {"clientId", client}, {"autoCreateName", nullptr}};
    return {
        {"eng_ocr_image", [this](const std::string& path) { return run("eng_ocr_image", {{"path", path}}); }},
        {"intake_upload_paths",
         [this, uploader](const std::string& path) {
           auto body = uploader;
           body["sources"] = json::array({path});
           return run("intake_upload_paths", body);
         }},
        {"intake_bulk_upload",
         [this, uploader](const std::string& path) {
           dialogs.answer(std::vector<fs::path>{fs::path(path)});
           return run("intake_bulk_upload", uploader);
         }},
        {"register_document",
         [this](const std::string& path) {
           dialogs.answer(fs::path(path));
           return run("register_document", {{"req",
                                              {{"firmId", practice.alpha},
                                               {"clientId", client},
                                               {"autoCreateName", nullptr},
                                               {"uploadedBy", practice.accountant}}}});
         }},
        {"cli_upload",
         [this](const std::string& path) {
           dialogs.answer(fs::path(path));
           return run("cli_upload", {{"clientId", client}, {"userId", practice.accountant}});
         }},
    };
  }

  Answer run(std::string_view command, const json& body) { return test::call(dispatcher, command, body.dump()); }

  std::int64_t documents() {
    auto conn = db::Connection::open(auth::auth_db_path().string());
    EXPECT_TRUE(conn);
    return test::sql_int(*conn, "SELECT COUNT(*) FROM documents");
  }

  fs::path outside(const std::string& name) {
    const auto path = sandbox.root() / "outside" / name;
    test::write_file(path, "%PDF-1.7 a statement");
    return path;
  }

  test::DataSandbox sandbox;
  ScriptedDialogs dialogs;
  Dispatcher dispatcher{Services{.dialogs = &dialogs}};
  test::Practice practice = test::make_practice(dispatcher);
  std::int64_t client = 0;
};

TEST_F(PagePaths, TheProgramsOwnFilesAreRefusedHoweverTheyAreReached) {
  const auto root = sandbox.root();
  const auto app_folder = root / "data" / "orvelline_modular";
  // Another firm's stored document, and a file in each of the program's folders.
  const fs::path stored = root / "auth" / "clients" / "5" / "Omega-Bank-Statement.pdf";
  const std::vector<fs::path> targets = {
      root / "auth" / "auth.db", stored,          root / "ledgers" / "Omega_2025.db",
      root / "eval" / "sme_triage.db", root / "reports" / "Omega-financial-statements-2025-draft.pdf",
      app_folder / "secret.key", app_folder / "clients" / "5" / "Statement.pdf"};
  for (const auto& target : targets) {
    if (!fs::exists(target)) test::write_file(target, "%PDF-1.7 someone else's");
  }
  const auto links = root / "outside" / "links";
  fs::create_directories(links);
  fs::create_directory_symlink(root / "auth" / "clients", links / "clients");

  int n = 0;
  for (const auto& target : targets) {
    const auto relative = target.lexically_relative(root);
    const auto file_link = links / ("file-" + std::to_string(n++) + target.extension().string());
    fs::create_symlink(target, file_link);
    const std::vector<std::string> ways = {
        target.string(),
        (root / "outside" / "links" / ".." / ".." / relative).string(),
        file_link.string(),
    };
    for (const auto& path : ways) {
      for (const auto& reader : readers()) {
        SCOPED_TRACE(std::string(reader.command) + " " + path);
        EXPECT_EQ(reader.read(path), err(inside(path)));
      }
    }
  }
  // A link to the folder of stored documents reaches them too.
  const auto through_folder = (links / "clients" / "5" / "Omega-Bank-Statement.pdf").string();
  for (const auto& reader : readers()) {
    SCOPED_TRACE(reader.command);
    EXPECT_EQ(reader.read(through_folder), err(inside(through_folder)));
  }
  EXPECT_EQ(documents(), 0);
  EXPECT_FALSE(fs::exists(root / "auth" / "clients" / std::to_string(client)));
}

TEST_F(PagePaths, AFileOutsideIsReadAndOneBesideTheDataFoldersToo) {
  // Named like a data folder but beside it: only whole folders count.
  const std::vector<fs::path> sources = {outside("Sales-Ledger.pdf"), sandbox.root() / "auth2" / "Purchase-Ledger.pdf"};
  test::write_file(sources[1], "%PDF-1.7 beside");
  for (const auto& source : sources) {
    for (const auto& reader : readers()) {
      SCOPED_TRACE(std::string(reader.command) + " " + source.string());
      const auto answer = reader.read(source.string());
      EXPECT_TRUE(answer.ok) << answer.json;
    }
  }
  // Each of the four commands that store a document took each file; the second
  // intake of the same bytes finds them already on file and stores nothing again.
  EXPECT_EQ(documents(), 6);
}

TEST_F(PagePaths, ANulInThePathIsRefused) {
  const auto real = outside("Bank-Statement.pdf").string();
  const std::string with_nul = real + std::string(1, '\0') + "Director-IC.pdf";
  for (const auto& reader : readers()) {
    if (std::string_view(reader.command) != "eng_ocr_image" && std::string_view(reader.command) != "intake_upload_paths") {
      continue;  // a dialog answers no such path
    }
    SCOPED_TRACE(reader.command);
    EXPECT_EQ(reader.read(with_nul), err("a file path may not hold a NUL character"));
  }
  EXPECT_EQ(documents(), 0);
}

TEST_F(PagePaths, AFileOverTheCapIsRefusedBeforeCopying) {
  // Sparse: the size is there, the disk blocks are not.
  const auto big = outside("Scanned-Ledger.pdf");
  fs::resize_file(big, kMaxDocumentBytes + 1);
  for (const auto& reader : readers()) {
    SCOPED_TRACE(reader.command);
    EXPECT_EQ(reader.read(big.string()),
              err(big.string() + " is larger than the 256 MiB a document may have"));
  }
  EXPECT_EQ(documents(), 0);
  // At the cap a file is still read (OCR only: it copies nothing).
  fs::resize_file(big, kMaxDocumentBytes);
  EXPECT_EQ(run("eng_ocr_image", {{"path", big.string()}}), test::ok(R"("page text")"));
}

// A batch is checked whole: one path that may not be filed (inside the data,
// a folder, a FIFO, a device) refuses it before the good file beside it is
// filed, and nothing waits on the FIFO or reads the device.
TEST_F(PagePaths, ABatchWithOneRefusedPathFilesNothing) {
  const auto good = outside("Bank-Statement.pdf").string();
  const auto key = (sandbox.root() / "data" / "orvelline_modular" / "secret.key").string();
  if (!fs::exists(key)) test::write_file(key, "key");
  const auto folder = sandbox.root() / "outside" / "Scans";
  fs::create_directories(folder);
  const auto fifo = sandbox.root() / "outside" / "Ledger.pdf";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto not_a_file = [](const std::string& path) { return "cannot upload '" + path + "': not an existing file"; };
  const std::pair<std::string, std::string> refused[] = {
      {key, inside(key)},
      {folder.string(), not_a_file(folder.string())},
      {fifo.string(), not_a_file(fifo.string())},
      {"/dev/zero", not_a_file("/dev/zero")},
  };
  auto body = json{{"firmId", practice.alpha}, {"userId", practice.accountant}, {"role", "accountant"},
                   {"clientId", client}, {"autoCreateName", nullptr}};
  for (const auto& [bad, error] : refused) {
    SCOPED_TRACE(bad);
    body["sources"] = {good, bad};
    EXPECT_EQ(run("intake_upload_paths", body), err(error));
    body.erase("sources");
    dialogs.answer(std::vector<fs::path>{good, bad});
    EXPECT_EQ(run("intake_bulk_upload", body), err(error));
  }
  EXPECT_EQ(documents(), 0);
}

// A single document that is no regular file is refused unread, and
// registering one finds or creates no client.
TEST_F(PagePaths, ASingleDocumentThatIsNoFileIsRefusedUnread) {
  const auto folder = sandbox.root() / "outside" / "Scans";
  fs::create_directories(folder);
  const auto fifo = sandbox.root() / "outside" / "Scan.png";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {folder.string(), fifo.string(), std::string("/dev/zero")}) {
    // Each command's own text for a source that is no file.
    const std::map<std::string_view, std::string> refusals = {
        {"eng_ocr_image", "Tesseract failed to process the image"},
        {"intake_upload_paths", "cannot upload '" + path + "': not an existing file"},
        {"intake_bulk_upload", "cannot upload '" + path + "': not an existing file"},
        {"register_document", "no source file was selected"},
        {"cli_upload", "intake error: engagement error: no source file was selected"},
    };
    for (const auto& reader : readers()) {
      SCOPED_TRACE(std::string(reader.command) + " " + path);
      EXPECT_EQ(reader.read(path), err(refusals.at(reader.command)));
    }
    dialogs.answer(fs::path(path));
    EXPECT_EQ(run("register_document", {{"req",
                                         {{"firmId", practice.alpha},
                                          {"clientId", nullptr},
                                          {"autoCreateName", "Fresh Co"},
                                          {"uploadedBy", practice.accountant}}}}),
              err("no source file was selected"));
  }
  EXPECT_EQ(documents(), 0);
  auto conn = db::Connection::open(auth::auth_db_path().string());
  ASSERT_TRUE(conn);
  EXPECT_EQ(test::sql_int(*conn, "SELECT COUNT(*) FROM clients WHERE name = 'Fresh Co'"), 0);
}

}  // namespace
}  // namespace orv::app
