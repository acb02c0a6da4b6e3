// The document store through the dispatcher and the store itself against real
// files: what is refused before anything is touched, where and under which
// name a copy is stored, what is recorded and listed, and OCR of images.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engagement_fixture.h"
#include "modules/engagements/documents.h"
#include "support/file_contents.h"
#include "support/sql_peek.h"

namespace orv::engagements {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::sql_int;

// Masks off the file type and other bits, keeping only permission bits, so the result compares
// directly with owner_all and the like.
fs::perms mode_of(const fs::path& path) { return fs::status(path).permissions() & fs::perms::mask; }

class DocumentStore : public test::EngagementTest {
 protected:
  DocumentStore() {
    // No OCR unless a test provides a program.
    sandbox_.env().set("ORVELLINE_TESSERACT", (sandbox_.root() / "no-tesseract").string());
    // Both the variable and PATH point at missing paths, so neither the named program nor one
    // found on PATH can run.
    sandbox_.env().set("PATH", (sandbox_.root() / "empty-path").string());
    // Each test starts with one client in the first firm, whose document folder the store fills.
    client_ = new_client(practice_.alpha, "Acme");
  }

  // Writes a file to pick in a "picked" folder of the sandbox and returns its path; reusing a name
  // rewrites that file.
  fs::path source(const std::string& name, const std::string& content = "content") {
    const auto dir = sandbox_.root() / "picked";
    fs::create_directories(dir);
    std::ofstream(dir / name) << content;
    return dir / name;
  }

  // Sorted names of the files in the client's document folder, or an empty list if the folder was
  // never made.
  std::vector<std::string> stored_files() {
    std::vector<std::string> names;
    const auto folder = client_document_folder(client_);
    if (!fs::exists(folder)) return names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::ranges::sort(names);
    return names;
  }

  std::int64_t client_ = 0;
};

// The copy goes under the auth folder in clients/<client id> with the cleaned name. The record and
// the audit keep the name as picked.
TEST_F(DocumentStore, StoresACleanedCopyBesideAuthDbAndRecordsTheOriginalName) {
  auto added = add_document(client_, practice_.admin, source("Q1 (final).xlsx", "figures").string());
  ASSERT_TRUE(added) << added.error().display();
  const auto folder = sandbox_.auth_dir() / "clients" / std::to_string(client_);
  EXPECT_EQ(added->fileName, "Q1 (final).xlsx");
  EXPECT_EQ(added->fileKind, "excel");
  EXPECT_EQ(added->storedPath, (folder / "Q1__final_.xlsx").string());
  EXPECT_EQ(added->uploadedBy, practice_.admin);
  EXPECT_EQ(added->ocrText, std::nullopt);
  EXPECT_EQ(test::read_file(folder / "Q1__final_.xlsx"), "figures");

  // Readable by this account only.
  EXPECT_EQ(mode_of(folder), fs::perms::owner_all);
  EXPECT_EQ(mode_of(folder / "Q1__final_.xlsx"), fs::perms::owner_read | fs::perms::owner_write);

  auto conn = raw_db();
  // The audit detail holds the kind, the picked name and the client.
  EXPECT_EQ(test::sql_texts(conn, "SELECT detail || ' ' || client_id || ' ' || user_id FROM audit_trails "
                                  "WHERE action = 'document_add'"),
            std::vector<std::string>{"excel 'Q1 (final).xlsx' -> client #" + std::to_string(client_) + " " +
                                     std::to_string(client_) + " " + std::to_string(practice_.admin)});
}

// A copy whose cleaned name is taken gets the next free number, counting from 2. Picking the same
// source again and picking another source that cleans to the same name both count.
TEST_F(DocumentStore, ATakenNameGetsANumberedOneAndNothingIsOverwritten) {
  const auto first = source("TB 2024.xlsx", "first");
  ASSERT_TRUE(add_document(client_, std::nullopt, first.string()));
  // The source is rewritten after the first copy, to show that earlier copies keep their own
  // content.
  std::ofstream(first) << "second";
  auto again = add_document(client_, std::nullopt, first.string());
  ASSERT_TRUE(again);
  ASSERT_TRUE(add_document(client_, std::nullopt, source("TB_2024.xlsx", "third").string()));
  EXPECT_EQ(stored_files(), (std::vector<std::string>{"TB_2024 (2).xlsx", "TB_2024 (3).xlsx", "TB_2024.xlsx"}));
  EXPECT_EQ(again->fileName, "TB 2024.xlsx");
  EXPECT_EQ(fs::path(*again->storedPath).filename(), "TB_2024 (2).xlsx");
  const auto folder = client_document_folder(client_);
  EXPECT_EQ(test::read_file(folder / "TB_2024.xlsx"), "first");
  EXPECT_EQ(test::read_file(folder / "TB_2024 (2).xlsx"), "second");
}

// A folder, a missing path, a FIFO, a symbolic link to a folder, a device and an empty path all
// get the same refusal.
TEST_F(DocumentStore, RefusedBeforeAnythingIsTouched) {
  const auto fifo = sandbox_.root() / "pipe.pdf";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto link_to_folder = sandbox_.root() / "folder-link.pdf";
  fs::create_directory_symlink(sandbox_.root(), link_to_folder);
  for (const std::string& path : {sandbox_.root().string(), (sandbox_.root() / "missing.pdf").string(),
                                 fifo.string(), link_to_folder.string(), std::string("/dev/null"), std::string()}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(add_document(client_, std::nullopt, path).error().display(), "no source file was selected");
  }
  // An unknown client: no folder is made.
  EXPECT_EQ(add_document(987654, std::nullopt, source("a.pdf").string()).error().display(),
            "sqlite error: Query returned no rows");
  // An unknown client is refused without making its folder.
  EXPECT_FALSE(fs::exists(client_document_folder(987654)));

  // An uploader that names no user: the insert fails and no stray copy stays.
  EXPECT_EQ(add_document(client_, 987654, source("b.pdf").string()).error().display(),
            "sqlite error: FOREIGN KEY constraint failed");
  // The failed insert leaves no copy in the folder and no document or audit row.
  EXPECT_EQ(stored_files(), std::vector<std::string>{});

  auto conn = raw_db();
  EXPECT_EQ(sql_int(conn, "SELECT COUNT(*) FROM documents"), 0);
  EXPECT_EQ(sql_int(conn, "SELECT COUNT(*) FROM audit_trails WHERE action = 'document_add'"), 0);
}

// A plain file where the clients folder belongs makes folder creation fail, and the system's
// message is passed on after the i/o prefix.
TEST_F(DocumentStore, AFolderThatCannotBeMadeIsAnIoError) {
  fs::create_directories(sandbox_.auth_dir());
  std::ofstream(sandbox_.auth_dir() / "clients") << "a file where the folder goes";
  EXPECT_EQ(add_document(client_, std::nullopt, source("a.pdf").string()).error().display(),
            "i/o error: Not a directory");
}

TEST_F(DocumentStore, ImagesAreReadByOcrAndOthersNever) {
  // Prints the name of the file it was given, and an empty text for "blank".
  const auto program = sandbox_.root() / "tesseract-stand-in";
  // The script prints "read" and the base name of its first argument, or a single space when that
  // argument holds "blank".
  std::ofstream(program) << "#!/bin/sh\ncase \"$1\" in *blank*) echo ' ';; *) echo \"read ${1##*/}\";; esac\n";
  fs::permissions(program, fs::perms::owner_all);
  sandbox_.env().set("ORVELLINE_TESSERACT", program.string());

  auto scan = add_document(client_, std::nullopt, source("Scan 01.PNG").string());
  ASSERT_TRUE(scan);
  EXPECT_EQ(scan->fileKind, "image");
  EXPECT_EQ(scan->ocrText, "read Scan_01.PNG");  // the stored copy, not the source
  auto blank = add_document(client_, std::nullopt, source("blank.jpg").string());
  // A reading that is only white space is stored as no text.
  EXPECT_EQ(blank->ocrText, std::nullopt);
  auto pdf = add_document(client_, std::nullopt, source("report.pdf").string());
  EXPECT_EQ(pdf->ocrText, std::nullopt);

  // Listed newest first, as stored.
  auto listed = ok_call("eng_list_documents", {{"clientId", client_}});
  // Newest first, so the PDF added last leads and the scan comes last.
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[0].at("fileName"), "report.pdf");
  EXPECT_EQ(listed[2].at("ocrText"), "read Scan_01.PNG");
  EXPECT_EQ(listed[2].at("storedPath"), *scan->storedPath);
  EXPECT_EQ(ok_call("eng_list_documents", {{"clientId", 987654}}), json::array());

  // The counts: documents and those with OCR text, per client with documents.
  new_client(practice_.alpha, "No documents");
  // The stats give one [client id, documents, documents with OCR text] triple per client that has
  // documents, so the new client without any is left out. Here there are 3 documents and 1 with
  // text, because the blank image and the PDF have none.
  EXPECT_EQ(ok_call("eng_client_stats", json::object()), (json{{client_, 3, 1}}));
}

// Category and document type are set by document id, and an id with no row is accepted without
// error.
TEST_F(DocumentStore, TheIntakeSetsCategoryAndDocumentType) {
  auto added = add_document(client_, std::nullopt, source("tb.xlsx").string());
  ASSERT_TRUE(added);
  EXPECT_TRUE(set_document_category(added->id, "financials"));
  EXPECT_TRUE(set_document_doc_type(added->id, "financial_statements"));
  EXPECT_TRUE(set_document_doc_type(987654, "other"));  // no row: no error
  auto conn = raw_db();
  EXPECT_EQ(test::sql_texts(conn, "SELECT category || ' ' || doc_type FROM documents"),
            std::vector<std::string>{"financials financial_statements"});
}

// With no OCR program, an image is still stored and counted, just without text.
TEST_F(DocumentStore, WithoutTesseractAnImageIsStoredWithoutText) {
  auto scan = add_document(client_, std::nullopt, source("scan.png").string());
  ASSERT_TRUE(scan);
  EXPECT_EQ(scan->ocrText, std::nullopt);
  EXPECT_EQ(ok_call("eng_client_stats", json::object()), (json{{client_, 1, 0}}));
}

// No documents gives an empty array. Staff working in one firm see only that firm's stats and are
// refused another firm's documents. The client role is refused the stats command by name.
TEST_F(DocumentStore, StatsOfNoDocumentsAndTheFilteredViewOfStaff) {
  EXPECT_EQ(ok_call("eng_client_stats", json::object()), json::array());
  const auto other = new_client(practice_.gamma, "Elsewhere");
  ASSERT_TRUE(add_document(client_, std::nullopt, source("a.pdf").string()));
  ASSERT_TRUE(add_document(other, std::nullopt, source("b.pdf").string()));
  test::sign_in_as(dispatcher_, "secretary");  // works on Alpha only
  EXPECT_EQ(ok_call("eng_client_stats", json::object()), (json{{client_, 1, 0}}));
  EXPECT_EQ(try_call("eng_list_documents", {{"clientId", other}}),
            test::err("client #" + std::to_string(other) + " is outside your firms"));
  test::sign_in_as(dispatcher_, "client");
  EXPECT_EQ(try_call("eng_client_stats", json::object()), test::err("the client role may not use eng_client_stats"));
}

}  // namespace
}  // namespace orv::engagements
