#include "modules/auth/auth_db.h"

#include <system_error>

#include "modules/auth/schema.h"
#include "platform/folders.h"

namespace orv::auth {

std::filesystem::path auth_dir() {
  return platform::env_folder_or("ORVELLINE_AUTH_DIR", "auth");
}

std::filesystem::path auth_db_path() {
  return auth_dir() / "auth.db";
}

Result<db::Connection, AuthError> open_auth_db() {
  const auto dir = auth_dir();
  if (!dir.empty()) {
    // A folder that cannot be made shows up as the open's own error below.
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);
  }
  auto conn = db::Connection::open((dir / "auth.db").string());
  if (!conn) return unexpected(AuthError::db(conn.error()));
  if (auto applied = apply_schema(*conn); !applied) return unexpected(AuthError::db(applied.error()));
  return std::move(*conn);
}

}  // namespace orv::auth
