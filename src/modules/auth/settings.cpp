#include "modules/auth/settings.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "modules/auth/audit.h"
#include "modules/auth/auth_db.h"
#include "modules/auth/demo_seed.h"
#include "modules/auth/password.h"
#include "platform/secret_store.h"

namespace orv::auth {
namespace {

constexpr std::array<std::string_view, 7> kSecretKeys = {
    "smtp.app_password",
    "groq.key",
    "hf.token",
    "stability.key",
    kDemoAdminPasswordKey,
    kDemoUserPasswordKey,
    kClientInitialPasswordKey,
};

// The value column as stored, or none when the key has no row.
Result<std::optional<std::string>, AuthError> read_stored(std::string_view key) {
  auto conn = open_auth_db();
  if (!conn) return unexpected(conn.error());
  auto value = db::query_optional(
      *conn, "SELECT value FROM app_settings WHERE key = ?1",
      [](const db::Statement& row) { return row.get_text(0); }, key);
  if (!value) return unexpected(AuthError::db(value.error()));
  return std::move(*value);
}

// These values become accounts' passwords, so they obey the same rule. An
// empty first password of client logins is no password but the setting
// cleared: new client logins then wait until it is set again.
bool fits_an_account(std::string_view key, std::string_view value) {
  const bool demo_password = key == kDemoAdminPasswordKey || key == kDemoUserPasswordKey;
  const bool client_password = key == kClientInitialPasswordKey && !value.empty();
  return !(demo_password || client_password) || password_is_long_enough(value);
}

}  // namespace

bool is_secret_setting(std::string_view key) {
  return std::find(kSecretKeys.begin(), kSecretKeys.end(), key) != kSecretKeys.end();
}

Result<std::optional<std::string>, AuthError> get_setting(std::string_view key) {
  auto stored = read_stored(key);
  if (!stored || !*stored || !is_secret_setting(key)) return stored;
  auto clear = platform::open_secret(**stored);
  if (!clear) return unexpected(AuthError::secret_unreadable(key, clear.error().display()));
  return std::optional<std::string>(std::move(*clear));
}

Result<void, AuthError> set_setting(std::string_view key, std::string_view value) {
  if (!fits_an_account(key, value)) return unexpected(AuthError::of(AuthError::Kind::PasswordTooShort));
  // An empty secret stays empty: the page is told it is empty anyway, and
  // readers treat it as missing configuration.
  std::string stored(value);
  if (is_secret_setting(key) && !value.empty()) {
    auto sealed = platform::seal_secret(value);
    if (!sealed) return unexpected(AuthError::secret_unprotected(key, sealed.error().display()));
    stored = std::move(*sealed);
  }
  {
    auto conn = open_auth_db();
    if (!conn) return unexpected(conn.error());
    auto written = db::execute(*conn,
                               "INSERT INTO app_settings (key, value) VALUES (?1, ?2) "
                               "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                               key, stored);
    if (!written) return unexpected(AuthError::db(written.error()));
  }
  return record_audit({.action = "set_setting", .detail = fmt::format("{} updated", key)});
}

Result<std::optional<std::string>, AuthError> setting_for_page(std::string_view key) {
  auto stored = read_stored(key);
  if (!stored || !is_secret_setting(key) || !*stored || (*stored)->empty()) return stored;
  return std::optional<std::string>(kSecretMask);
}

Result<void, AuthError> set_setting_from_page(std::string_view key, std::string_view value) {
  if (is_secret_setting(key) && value == kSecretMask) return {};
  return set_setting(key, value);
}

}  // namespace orv::auth
