// The settings store: key/value rows of app_settings. Secret settings (the
// mail password, service keys and passwords given to accounts) are stored
// protected at rest and never answered to the page.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"
#include "modules/auth/auth_error.h"

namespace orv::auth {

// What the page sees in place of a secret value that is set. Sending it back
// unchanged leaves the stored value as it is.
inline constexpr std::string_view kSecretMask = "********";

// The first password of every client login that a complete intake creates.
inline constexpr std::string_view kClientInitialPasswordKey = "client.initial_password";

bool is_secret_setting(std::string_view key);

// The value in clear, or none when the key has no row. Back end only.
Result<std::optional<std::string>, AuthError> get_setting(std::string_view key);

// Stores the value exactly as given (protected for a secret key) and records
// "<key> updated" in the audit trail; the value never enters the trail. When the
// audit write fails the value stays stored and the error is answered. A
// setting that becomes an account's password (the demo passwords, the first
// password of client logins) obeys the account password rule; the first
// password of client logins may also be set empty, which clears it.
Result<void, AuthError> set_setting(std::string_view key, std::string_view value);

// What the page is answered for a key: a non-secret key's value; for a secret
// key none when unset, the empty text when set empty, else kSecretMask.
Result<std::optional<std::string>, AuthError> setting_for_page(std::string_view key);

// A value sent by the page: the mask for a secret key changes nothing and
// writes no audit row; anything else goes to set_setting.
Result<void, AuthError> set_setting_from_page(std::string_view key, std::string_view value);

}  // namespace orv::auth
