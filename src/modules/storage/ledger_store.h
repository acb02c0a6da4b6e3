// The ledger store: one SQLite file per company and financial year holding the
// rows of validated batches, the findings saved with them and a frozen flag.
// A batch is stored whole or not at all; a frozen ledger refuses every write
// until it is unfrozen. Each call opens its own connection and closes it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "db/sqlite.h"
#include "modules/storage/storage_error.h"
#include "records/ledger.h"

namespace orv::storage {

// ORVELLINE_LEDGER_DIR (an empty value is the current folder), else
// <data>/orvelline_modular/ledgers. Not created here.
std::filesystem::path ledger_dir();

// Checks the company (not blank) and the year (four ASCII digits once
// trimmed), creates the ledger folder and answers
// <folder>/<company_file_stem>_<year>.db.
Result<std::filesystem::path, StorageError> ledger_path(std::string_view company, std::string_view year);

// Creates the ledger or opens it and applies the schema (again in WAL mode);
// an existing frozen flag is kept, and a frozen ledger is refused.
Result<std::filesystem::path, StorageError> create_ledger_database(std::string_view company,
                                                                  std::string_view year);

// Appends the records and findings in one transaction. The ledger must exist
// and be open (not frozen).
Result<records::BatchSaveResult, StorageError> write_validated_batch(
    std::string_view company, std::string_view year, const std::vector<records::RawRecord>& rows,
    const std::vector<records::MissingFieldReport>& findings);

// Freezing folds the write-ahead log into the file, leaves WAL mode, sets the
// flag with its triggers and marks the file read-only; unfreezing undoes the
// mark, the flag and the triggers (the file stays in DELETE mode).
Result<records::LedgerFreezeResult, StorageError> freeze_ledger(std::string_view company, std::string_view year,
                                                                bool frozen);

// Writes the flag and creates or drops the six triggers in one transaction.
db::DbResult<void> set_ledger_frozen(db::Connection& conn, bool frozen);

// True when the flag row exists and reads "1"; no table or no row is open.
db::DbResult<bool> ledger_is_frozen(db::Connection& conn);

}  // namespace orv::storage
