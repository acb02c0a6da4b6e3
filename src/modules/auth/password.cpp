/*
 * Hashes passwords as Argon2id PHC strings with a fresh random salt. Verification accepts a stored
 * PHC string of any of the three Argon2 variants.
 */
#include "modules/auth/password.h"

#include <argon2.h>

#include <array>
#include <optional>
#include <vector>

#include "platform/random.h"

namespace orv::auth {
namespace {

// The Argon2 variant named by the PHC string's identifier.
std::optional<argon2_type> argon2_type_of(std::string_view phc) {
  // The prefixes never overlap, so the order of checks does not matter. An unknown prefix makes
  // verify_password answer false.
  if (phc.starts_with("$argon2id$")) return Argon2_id;
  if (phc.starts_with("$argon2i$")) return Argon2_i;
  if (phc.starts_with("$argon2d$")) return Argon2_d;
  return std::nullopt;
}

}  // namespace

Result<std::string, AuthError> hash_password(std::string_view password) {
  std::array<unsigned char, kArgon2SaltBytes> salt{};
  // Without salt bytes from the platform source, no hash is made.
  if (!platform::random_bytes(salt)) return unexpected(AuthError::of(AuthError::Kind::HashFailed));

  const std::size_t encoded_size = argon2_encodedlen(kArgon2Passes, kArgon2MemoryKib, kArgon2Lanes,
                                                     kArgon2SaltBytes, kArgon2HashBytes, Argon2_id);
  // argon2_encodedlen counts the terminating NUL; the returned string copies up to that NUL and
  // drops any unused tail.
  std::vector<char> encoded(encoded_size, '\0');
  const int rc = argon2id_hash_encoded(kArgon2Passes, kArgon2MemoryKib, kArgon2Lanes, password.data(),
                                       password.size(), salt.data(), salt.size(), kArgon2HashBytes,
                                       encoded.data(), encoded.size());
  if (rc != ARGON2_OK) return unexpected(AuthError::of(AuthError::Kind::HashFailed));
  return std::string(encoded.data());
}

bool verify_password(std::string_view stored, std::string_view password) {
  const auto type = argon2_type_of(stored);
  if (!type) return false;
  // libargon2 reads the string up to its terminating NUL.
  const std::string phc(stored);
  // An embedded NUL would cut the string short for libargon2, so such a stored value never
  // verifies.
  if (phc.find('\0') != std::string::npos) return false;
  return argon2_verify(phc.c_str(), password.data(), password.size(), *type) == ARGON2_OK;
}

}  // namespace orv::auth
