/*
 * Turns a StorageError into the text shown to the user: fixed texts for bad input, with the kept
 * detail appended for filesystem, SQLite and frozen-ledger errors.
 */
#include "modules/storage/storage_error.h"

#include <fmt/format.h>

namespace orv::storage {

std::string StorageError::display() const {
  switch (kind) {
    case Kind::FiscalYear: return "fiscal year must be a 4-digit value";
    case Kind::EmptyCompany: return "company identifier cannot be empty";
    case Kind::Filesystem: return fmt::format("filesystem error: {}", detail);
    case Kind::Sqlite: return fmt::format("sqlite error: {}", detail);
    case Kind::Frozen: return fmt::format("ledger is frozen for auditor review: {}", detail);
  }
  return "unknown ledger store error";
}

}  // namespace orv::storage
