// Secrets at rest: values are sealed with libsodium's crypto_secretbox under a
// per-installation 32-byte key file (mode 0600) in the application folder,
// beside the default database folder. A sealed value carries a marker prefix,
// so a clear value from before protection still reads as itself.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/result.h"

namespace orv::platform {

struct SecretError {
  enum class Kind {
    KeyFile,   // the key file cannot be made or read, or is not a key
    Random,    // the system random source failed
    WrongKey,  // sealed under another key (another installation), or altered
    Damaged,   // marker present but the rest is not a sealed value
  };
  Kind kind = Kind::KeyFile;
  std::string detail{};
  std::string display() const;
};

// <app folder>/secret.key: the application folder, not ORVELLINE_AUTH_DIR, so
// a database copied elsewhere does not travel with its key.
std::filesystem::path secret_key_path();

bool is_sealed_secret(std::string_view stored);

// Seals `clear` under the installation key, creating the key file on first use.
Result<std::string, SecretError> seal_secret(std::string_view clear);

// Opens a sealed value; a value without the marker is returned as it is. Never
// creates a key file.
Result<std::string, SecretError> open_secret(std::string_view stored);

}  // namespace orv::platform
