// The one error of the ledger store, with the one place that spells its texts.
#pragma once

#include <string>

#include "db/sqlite.h"

namespace orv::storage {

struct StorageError {
  enum class Kind {
    FiscalYear,
    EmptyCompany,
    Filesystem,  // detail: the system's text
    Sqlite,      // detail: SQLite's text
    Frozen,      // detail: the ledger path
  };
  Kind kind;
  std::string detail = {};

  static StorageError sqlite(const db::DbError& error) { return {Kind::Sqlite, error.display()}; }
  std::string display() const;
};

}  // namespace orv::storage
