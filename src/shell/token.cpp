/*
 * Makes hex tokens from 32 random bytes and compares a presented token with the expected one.
 */
#include "shell/token.h"

#include <array>

#include "platform/random.h"

namespace orv::shell {

Result<std::string, std::string> new_token() {
  std::array<unsigned char, 32> bytes{};
  if (auto filled = platform::random_bytes(bytes); !filled) return unexpected(filled.error().display());
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  token.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) {
    // High nibble first: byte 0xa7 gives a, then 7.
    token += kHex[b >> 4];
    token += kHex[b & 0xf];
  }
  return token;
}

bool same_token(std::string_view given, std::string_view expected) {
  if (given.size() != expected.size()) return false;
  unsigned char diff = 0;
  // Accumulates every byte's difference rather than stopping at the first mismatch.
  for (size_t i = 0; i < given.size(); ++i) {
    diff |= static_cast<unsigned char>(given[i] ^ expected[i]);
  }
  return diff == 0;
}

}  // namespace orv::shell
