#include "modules/storage/ledger_store.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "support/sql_peek.h"
#include "support/temp_dir.h"

namespace orv::storage {
namespace {

namespace fs = std::filesystem;
using records::MissingFieldReport;
using records::RawRecord;
using test::sql_int;
using test::sql_texts;

// One valid record that differs only by invoice and amount. The narration keeps its outer spaces
// so the stored text can be checked as saved unchanged, and an amount of -1 trips the amount_cents
// CHECK.
RawRecord row(std::string invoice, std::int64_t amount = 12'345) {
  return {invoice, "PV-1", "2025-03-01", "2025-03-05", amount, "SR", "uuid-1", std::nullopt, "4000", " Sale "};
}

// A finding for row 3. The default severity "Warning" is accepted, while "Info" is rejected by the
// severity CHECK.
MissingFieldReport finding(std::string severity = "Warning") {
  return {3, "INV-3", "Recording delay (s.245)", "late", std::move(severity)};
}

// Each getter opens a fresh connection, so it reads only what the store has committed to the file.
struct Ledger {
  fs::path path;
  db::Connection open() const {
    auto conn = db::Connection::open(path.string());
    EXPECT_TRUE(conn);
    return std::move(*conn);
  }
  std::int64_t rows() const {
    auto conn = open();
    return sql_int(conn, "SELECT COUNT(*) FROM transactions_ledger");
  }
  std::int64_t findings() const {
    auto conn = open();
    return sql_int(conn, "SELECT COUNT(*) FROM compliance_snapshots");
  }
  std::string journal_mode() const {
    auto conn = open();
    return sql_texts(conn, "PRAGMA journal_mode").at(0);
  }
  // Reads the 'frozen' row of ledger_meta, which a created ledger holds as "0". at(0) throws if
  // the row is absent.
  std::string flag() const {
    auto conn = open();
    return sql_texts(conn, "SELECT value FROM ledger_meta WHERE key = 'frozen'").at(0);
  }
  // Counts every trigger in the schema. Freezing adds six and unfreezing leaves none.
  std::int64_t triggers() const {
    auto conn = open();
    return sql_int(conn, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger'");
  }
  // Keeps only the three write bits of the mode, so 0 means nobody holds write permission on the
  // file.
  mode_t write_bits() const {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH);
  }
};

// Turns any result into comparable text. A success becomes "(no error)", so it shows up as a
// mismatch where an error was expected.
std::string error_text(const auto& result) { return result ? std::string("(no error)") : result.error().display(); }

TEST(LedgerPath, CleansTheCompanyAndChecksTheYear) {
  test::DataSandbox sandbox;
  const auto dir = sandbox.root() / "ledgers";
  // Outer spaces are trimmed from both parts, inner spaces become underscores and dots are kept.
  // Names with "/" or with nothing usable gain a suffix.
  EXPECT_EQ(ledger_path("  Alpha Trading Sdn. Bhd. ", " 2025 ").value(), dir / "Alpha_Trading_Sdn._Bhd._2025.db");
  EXPECT_EQ(ledger_path("../x", "0000").value(), dir / ".._x-cb3093418359_0000.db");
  EXPECT_EQ(ledger_path("***", "2024").value(), dir / "company-fd283955b617_2024.db");

  struct Bad {
    const char* company;
    const char* year;
    const char* text;
  };
  const Bad cases[] = {
      {"   ", "abc", "company identifier cannot be empty"},
      {"", "2025", "company identifier cannot be empty"},
      {"Acme", "25", "fiscal year must be a 4-digit value"},
      {"Acme", "2025a", "fiscal year must be a 4-digit value"},
      {"Acme", "2025-12-31", "fiscal year must be a 4-digit value"},
      {"Acme", "\xEF\xBC\x92\xEF\xBC\x90\xEF\xBC\x92\xEF\xBC\x95", "fiscal year must be a 4-digit value"},
  };
  // Removing the folder first lets the check after the loop prove that rejected input never
  // creates it.
  fs::remove_all(dir);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.company) + "/" + c.year);
    EXPECT_EQ(error_text(ledger_path(c.company, c.year)), c.text);
  }
  EXPECT_FALSE(fs::exists(dir));

  // When the variable is set but empty, the path is the bare file name, relative to the working
  // directory.
  sandbox.env().set("ORVELLINE_LEDGER_DIR", "");
  EXPECT_EQ(ledger_path("Acme", "2025").value(), fs::path("Acme_2025.db"));
}

TEST(LedgerStore, SavingNeedsAnInitializedLedgerAndAppendsWholeBatches) {
  test::DataSandbox sandbox;
  const auto path = sandbox.root() / "ledgers" / "Acme_2025.db";
  // Saving before create fails with SQLite's open error, and the file is not created.
  EXPECT_EQ(error_text(write_validated_batch("Acme", "2025", {row("INV-1")}, {})),
            "sqlite error: unable to open database file");
  EXPECT_FALSE(fs::exists(path));

  // The padded year is trimmed, so the same path comes back. A new ledger starts in WAL mode and
  // unfrozen.
  EXPECT_EQ(create_ledger_database("Acme", " 2025").value(), path);
  const Ledger ledger{path};
  EXPECT_EQ(ledger.journal_mode(), "wal");
  EXPECT_EQ(ledger.flag(), "0");

  // An empty batch succeeds and writes nothing. elapsed_ms is copied from the result because it is
  // a timing.
  const auto empty = write_validated_batch("Acme", "2025", {}, {});
  ASSERT_TRUE(empty);
  EXPECT_EQ(*empty, (records::BatchSaveResult{0, 0, empty->elapsed_ms, false}));

  const std::vector<RawRecord> batch{row("INV-1"), row("INV-2", 0)};
  const auto saved = write_validated_batch("Acme", "2025", batch, {finding()});
  ASSERT_TRUE(saved) << error_text(saved);
  EXPECT_EQ(saved->rows_written, 2u);
  EXPECT_EQ(saved->findings_written, 1u);
  EXPECT_FALSE(saved->frozen);
  // Saves are not deduplicated, so after two saves the four rows come back in id order as INV-1,
  // INV-2, INV-1, INV-2.
  ASSERT_TRUE(write_validated_batch("Acme", "2025", batch, {finding()}));  // the same batch twice is stored twice

  auto conn = ledger.open();
  EXPECT_EQ(sql_texts(conn, "SELECT invoice_num || '|' || voucher_ref || '|' || invoice_date || '|' || entry_date || "
                            "'|' || amount_cents || '|' || tax_code || '|' || COALESCE(lhdn_uuid, 'null') || '|' || "
                            "COALESCE(sst_registration, 'null') || '|' || coa_account_code || '|' || narration "
                            "FROM transactions_ledger ORDER BY id"),
            (std::vector<std::string>{"INV-1|PV-1|2025-03-01|2025-03-05|12345|SR|uuid-1|null|4000| Sale ",
                                      "INV-2|PV-1|2025-03-01|2025-03-05|0|SR|uuid-1|null|4000| Sale ",
                                      "INV-1|PV-1|2025-03-01|2025-03-05|12345|SR|uuid-1|null|4000| Sale ",
                                      "INV-2|PV-1|2025-03-01|2025-03-05|0|SR|uuid-1|null|4000| Sale "}));
  EXPECT_EQ(sql_texts(conn, "SELECT row_index || '|' || invoice_num || '|' || missing_field_name || '|' || "
                            "compliance_reason || '|' || severity FROM compliance_snapshots LIMIT 1"),
            (std::vector<std::string>{"3|INV-3|Recording delay (s.245)|late|Warning"}));
}

TEST(LedgerStore, ABadRowOrFindingFailsTheWholeBatch) {
  test::DataSandbox sandbox;
  const Ledger ledger{create_ledger_database("Acme", "2025").value()};
  ASSERT_TRUE(write_validated_batch("Acme", "2025", {row("INV-0")}, {}));

  // The second row fails its CHECK, and the later call fails on its second finding. In both cases
  // everything is rolled back: INV-1 and the first finding are absent, and only INV-0 remains.
  EXPECT_EQ(error_text(write_validated_batch("Acme", "2025", {row("INV-1"), row("INV-2", -1), row("INV-3")},
                                             {finding()})),
            "sqlite error: CHECK constraint failed: amount_cents >= 0");
  EXPECT_EQ(error_text(write_validated_batch("Acme", "2025", {row("INV-1")}, {finding(), finding("Info")})),
            "sqlite error: CHECK constraint failed: severity IN ('Critical', 'Warning')");
  EXPECT_EQ(ledger.rows(), 1);
  EXPECT_EQ(ledger.findings(), 0);
  // A later save succeeds, which shows the failed transaction released its lock.
  ASSERT_TRUE(write_validated_batch("Acme", "2025", {row("INV-4")}, {}));  // the ledger is not left locked
  EXPECT_EQ(ledger.rows(), 2);
}

TEST(LedgerStore, FreezingClosesTheLedgerUntilItIsUnfrozen) {
  test::DataSandbox sandbox;
  const Ledger ledger{create_ledger_database("Acme", "2025").value()};
  const std::string path = ledger.path.string();
  ASSERT_TRUE(write_validated_batch("Acme", "2025", {row("INV-1")}, {finding()}));

  // Freezing sets the flag to "1", adds six triggers, moves the journal to delete mode so no -wal
  // file remains, and clears every write bit.
  EXPECT_EQ(freeze_ledger("Acme", "2025", true).value(), (records::LedgerFreezeResult{path, true}));
  EXPECT_EQ(ledger.flag(), "1");
  EXPECT_EQ(ledger.triggers(), 6);
  EXPECT_EQ(ledger.journal_mode(), "delete");
  EXPECT_FALSE(fs::exists(path + "-wal"));
  EXPECT_EQ(ledger.write_bits(), 0u);

  // Once the ledger is frozen, a save, a create and a second freeze all fail with this message
  // naming the path. The create also leaves the journal in delete mode.
  const std::string frozen = "ledger is frozen for auditor review: " + path;
  EXPECT_EQ(error_text(write_validated_batch("Acme", "2025", {row("INV-2")}, {})), frozen);
  EXPECT_EQ(error_text(create_ledger_database("Acme", "2025")), frozen);
  EXPECT_EQ(error_text(freeze_ledger("Acme", "2025", true)), frozen);
  EXPECT_EQ(ledger.journal_mode(), "delete");

  // Whoever writes past the store (root ignores the file mode) meets the triggers.
  {
    // A direct connection still cannot write. Either a trigger rejects the statement or SQLite
    // finds the file read-only, depending on whether the process may write despite the mode.
    auto conn = ledger.open();
    for (const char* sql : {"INSERT INTO transactions_ledger (invoice_num, voucher_ref, invoice_date, entry_date, "
                            "amount_cents, tax_code, coa_account_code, narration) "
                            "VALUES ('x', 'x', 'x', 'x', 1, 'x', 'x', 'x')",
                            "UPDATE transactions_ledger SET narration = 'changed'",
                            "DELETE FROM compliance_snapshots",
                            "INSERT INTO compliance_snapshots (missing_field_name, compliance_reason, severity) "
                            "VALUES ('x', 'x', 'Warning')"}) {
      SCOPED_TRACE(sql);
      auto done = conn.exec(sql);
      ASSERT_FALSE(done);
      EXPECT_TRUE(done.error().message == "ledger frozen for auditor review" ||
                  done.error().message == "attempt to write a readonly database")
          << done.error().message;
    }
  }
  EXPECT_EQ(ledger.rows(), 1);

  // Unfreezing accepts a padded year, clears the flag, drops the triggers and restores the owner's
  // write bit. The journal stays in delete mode until create switches it back to WAL, and the rows
  // are kept.
  EXPECT_EQ(freeze_ledger("Acme", " 2025 ", false).value(), (records::LedgerFreezeResult{path, false}));
  EXPECT_EQ(ledger.flag(), "0");
  EXPECT_EQ(ledger.triggers(), 0);
  EXPECT_EQ(ledger.write_bits() & S_IWUSR, static_cast<mode_t>(S_IWUSR));
  ASSERT_TRUE(write_validated_batch("Acme", "2025", {row("INV-2")}, {}));
  EXPECT_EQ(ledger.journal_mode(), "delete");
  EXPECT_EQ(ledger.rows(), 2);

  ASSERT_TRUE(create_ledger_database("Acme", "2025"));
  EXPECT_EQ(ledger.journal_mode(), "wal");
  EXPECT_EQ(ledger.rows(), 2);
}

TEST(LedgerStore, FreezeAndUnfreezeOfMissingOrOpenLedgers) {
  test::DataSandbox sandbox;
  const auto path = sandbox.root() / "ledgers" / "Ghost_2025.db";
  // Unfreezing a missing ledger fails without creating a file. Freezing one opens it, which
  // creates an empty file, and then fails on the missing ledger_meta table.
  EXPECT_EQ(error_text(freeze_ledger("Ghost", "2025", false)), "filesystem error: No such file or directory");
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(error_text(freeze_ledger("Ghost", "2025", true)), "sqlite error: no such table: ledger_meta");
  EXPECT_TRUE(fs::exists(path));  // left behind empty, as any open of a new file does

  const Ledger open{create_ledger_database("Open", "2025").value()};
  // Unfreezing a ledger that was never frozen succeeds and changes neither the flag nor the
  // triggers.
  EXPECT_TRUE(freeze_ledger("Open", "2025", false));  // never frozen: nothing to undo
  EXPECT_EQ(open.flag(), "0");
  EXPECT_EQ(open.triggers(), 0);
}

}  // namespace
}  // namespace orv::storage
