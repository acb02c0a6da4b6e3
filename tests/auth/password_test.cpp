/*
 * Tests hash_password and verify_password, checking the latter against hashes built directly with
 * libargon2 under other variants and parameters. getrandom is replaced for the whole test binary
 * so the random source can be made to fail. hash_password should give argon2id PHC strings with a
 * fixed cost and a fresh salt. verify_password should take variant and parameters from the stored
 * string and reject any text that is not such a string.
 */
#include "modules/auth/password.h"

#include <argon2.h>
#include <gtest/gtest.h>
#include <sys/random.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <regex>
#include <string>
#include <vector>

namespace {
// Fault injection at the operating-system boundary: while set, the random
// source hands out `g_random_bytes_left` bytes and then fails.
std::atomic<bool> g_random_fails{false};
// exchange(0) hands these bytes to the first call only; later calls while failing is on fail
// outright.
std::atomic<long> g_random_bytes_left{0};
}  // namespace

// Takes the place of the C library's getrandom in this test program.
extern "C" ssize_t getrandom(void* buffer, size_t length, unsigned int flags) {
  // When failing is off the call goes straight to the system call, so everything else in the
  // binary still gets random bytes.
  if (g_random_fails) {
    const long left = g_random_bytes_left.exchange(0);
    // With no bytes left it fails the way the C library does: -1 with errno set.
    if (left <= 0) {
      errno = EIO;
      return -1;
    }
    // Otherwise a short read of at most left bytes; the test with 5 expects that to fail the hash
    // too.
    length = std::min(length, static_cast<size_t>(left));
  }
  return syscall(SYS_getrandom, buffer, length, flags);
}

namespace orv::auth {
namespace {

// A PHC string made directly by libargon2 with the given variant and parameters.
std::string foreign_hash(argon2_type type, std::uint32_t passes, std::uint32_t memory_kib, std::uint32_t lanes,
                         std::string_view salt, std::size_t hash_bytes, std::string_view password) {
  // Sized from the same parameters, so argon2_hash has room for the encoded string and its
  // terminator.
  std::vector<char> encoded(argon2_encodedlen(passes, memory_kib, lanes, static_cast<std::uint32_t>(salt.size()),
                                              static_cast<std::uint32_t>(hash_bytes), type));
  const int rc = argon2_hash(passes, memory_kib, lanes, password.data(), password.size(), salt.data(), salt.size(),
                             nullptr, hash_bytes, encoded.data(), encoded.size(), type, ARGON2_VERSION_13);
  EXPECT_EQ(rc, ARGON2_OK) << argon2_error_message(rc);
  // Building the string from data() stops at the terminator argon2_hash wrote.
  return encoded.data();
}

TEST(HashPassword, MakesAFreshlySaltedArgon2idPhcString) {
  auto first = hash_password("correct horse");
  auto second = hash_password("correct horse");
  ASSERT_TRUE(first && second);
  // Fixed cost m=19456 KiB, t=2, p=1. Unpadded base64 of 22 characters holds a 16-byte salt, and
  // 43 characters hold a 32-byte hash.
  const std::regex phc(R"(\$argon2id\$v=19\$m=19456,t=2,p=1\$[A-Za-z0-9+/]{22}\$[A-Za-z0-9+/]{43})");
  EXPECT_TRUE(std::regex_match(*first, phc)) << *first;
  EXPECT_TRUE(std::regex_match(*second, phc)) << *second;
  // The same password gives different strings because each call draws a new salt.
  EXPECT_NE(*first, *second);
  EXPECT_TRUE(verify_password(*first, "correct horse"));
  EXPECT_TRUE(verify_password(*second, "correct horse"));
  EXPECT_FALSE(verify_password(*first, "correct horse "));
}

TEST(HashPassword, FailingRandomSourceFailsTheHash) {
  // With 0 the first read fails outright; with 5 it comes back short.
  for (long partial : {0L, 5L}) {
    SCOPED_TRACE(partial);
    g_random_bytes_left = partial;
    g_random_fails = true;
    auto hash = hash_password("correct horse");
    // Reset before asserting, so a failing assertion cannot leave the fake source failing for
    // later tests.
    g_random_fails = false;
    ASSERT_FALSE(hash) << *hash;
    EXPECT_EQ(hash.error().display(), "failed to hash the password");
  }
}

TEST(VerifyPassword, TakesVariantAndParametersFromTheStoredString) {
  // t=1, m=8192, p=2, an 8-byte salt and a 24-byte hash all differ from the hasher's own, so
  // verification must read them from the string.
  const auto id_hash = foreign_hash(Argon2_id, 1, 8192, 2, "eightbyt", 24, "tiger-lily");
  EXPECT_TRUE(id_hash.starts_with("$argon2id$v=19$m=8192,t=1,p=2$")) << id_hash;
  EXPECT_TRUE(verify_password(id_hash, "tiger-lily"));
  EXPECT_FALSE(verify_password(id_hash, "tiger-lilY"));

  // An argon2i string with a longer salt and a 16-byte hash.
  const auto i_hash = foreign_hash(Argon2_i, 3, 4096, 1, "a longer salt of 24 bytes", 16, "tiger-lily");
  EXPECT_TRUE(i_hash.starts_with("$argon2i$")) << i_hash;
  EXPECT_TRUE(verify_password(i_hash, "tiger-lily"));
}

TEST(VerifyPassword, TextThatIsNoArgon2PhcStringNeverVerifies) {
  // A cut-off prefix, a missing hash part, another scheme's tag, and a NUL kept inside by giving
  // the length explicitly.
  const std::string not_phc[] = {
      "",
      "tiger-lily",
      "$argon2id$",
      "$argon2id$v=19$m=19456,t=2,p=1$bm90IGJhc2U2NA$",
      "$bcrypt$v=19$m=8192,t=1,p=2$ZWlnaHRieXQ$AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA",
      std::string("$argon2id$v=19$m=8192,t=1,p=2$ZWlnaHRieXQ\0", 42),
  };
  for (const auto& text : not_phc) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(verify_password(text, "tiger-lily"));
    // The empty password is refused for each of them as well.
    EXPECT_FALSE(verify_password(text, ""));
  }
}

}  // namespace
}  // namespace orv::auth
