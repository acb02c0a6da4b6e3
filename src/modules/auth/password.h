// Password hashing: Argon2id PHC strings made with libargon2, and their
// verification with the parameters the stored string names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/result.h"
#include "modules/auth/auth_error.h"

namespace orv::auth {

// The parameters of every new hash. Stored hashes carry their own, so changing
// these affects only hashes made afterwards.
inline constexpr std::uint32_t kArgon2MemoryKib = 19456;
inline constexpr std::uint32_t kArgon2Passes = 2;
inline constexpr std::uint32_t kArgon2Lanes = 1;
inline constexpr std::size_t kArgon2SaltBytes = 16;
inline constexpr std::size_t kArgon2HashBytes = 32;

// The one password rule: at least 6 bytes of UTF-8, taken exactly as sent.
inline constexpr std::size_t kMinPasswordBytes = 6;
inline bool password_is_long_enough(std::string_view password) { return password.size() >= kMinPasswordBytes; }

// Hashes the password's bytes under a fresh 16-byte salt from the operating
// system's random source and answers the PHC string
// "$argon2id$v=19$m=19456,t=2,p=1$<salt>$<hash>". A failure of the random
// source or of the hasher is HashFailed; no hash is ever made with a fixed or
// partial salt.
Result<std::string, AuthError> hash_password(std::string_view password);

// True when `password` matches `stored`, a PHC string of Argon2id, Argon2i or
// Argon2d whose version, parameters, salt and output length are all taken
// from the string. False for a wrong password and for a string that is not
// such a PHC string. The comparison runs in constant time.
bool verify_password(std::string_view stored, std::string_view password);

}  // namespace orv::auth
