#include "modules/auth/auth_db.h"

#include <system_error>

#include "modules/auth/schema.h"
#include "platform/folders.h"
#include "platform/private_files.h"

namespace orv::auth {

std::filesystem::path auth_dir() {
  return platform::env_folder_or("ORVELLINE_AUTH_DIR", "auth");
}

std::filesystem::path auth_db_path() {
  return auth_dir() / "auth.db";
}

Result<db::Connection, AuthError> open_auth_db() {
  const auto dir = auth_dir();
  const auto file = dir / "auth.db";
  // A folder or file that cannot be made shows up as the open's own error
  // below. SQLite gives its journal files the database file's mode.
  platform::create_private_folders(dir);
  platform::make_private_file(file);
  auto conn = db::Connection::open(file.string());
  if (!conn) return unexpected(AuthError::db(conn.error()));
  if (auto applied = apply_schema(*conn); !applied) return unexpected(AuthError::db(applied.error()));
  return std::move(*conn);
}

}  // namespace orv::auth
