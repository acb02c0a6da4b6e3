/*
 * Checks the random source and the secret store. Text is sealed under a 32-byte key file in the
 * data folder and opened back, and altered, malformed or foreign sealed values fail with their own
 * error kind. Each test makes its own DataSandbox, so the key path and any key created belong to
 * that sandbox alone. Sealing makes the key file on first use, while opening only reads it. The
 * last test seals from eight threads at once and expects one shared key and no stray files.
 */
#include "platform/secret_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <fstream>
#include <set>
#include <thread>
#include <vector>

#include "platform/random.h"
#include "support/temp_dir.h"

namespace orv::platform {
namespace {

using test::DataSandbox;

TEST(RandomBytes, FillsTheWholeBufferWithFreshBytes) {
  std::array<unsigned char, 64> a{}, b{};
  ASSERT_TRUE(random_bytes(a));
  ASSERT_TRUE(random_bytes(b));
  // Two separate 64-byte fills are expected to differ, so a source that repeats itself fails here.
  EXPECT_NE(a, b);
  EXPECT_NE(a, (std::array<unsigned char, 64>{}));
}

TEST(SecretStore, SealsUnderAPrivateKeyFileAndOpensBack) {
  DataSandbox sandbox;
  const auto key = secret_key_path();
  // The key path lies under the sandbox root and does not exist until the first seal.
  EXPECT_EQ(key, sandbox.root() / "data" / "orvelline_modular" / "secret.key");
  EXPECT_FALSE(std::filesystem::exists(key));

  auto sealed = seal_secret("app-password with ünïcode");
  ASSERT_TRUE(sealed) << sealed.error().display();
  EXPECT_TRUE(is_sealed_secret(*sealed));
  // The sealed form is recognised by is_sealed_secret, yet it must not contain the plain text.
  EXPECT_EQ(sealed->find("app-password"), std::string::npos);
  auto again = seal_secret("app-password with ünïcode");
  ASSERT_TRUE(again);
  EXPECT_NE(*again, *sealed);  // a fresh nonce every time

  struct stat info {};
  ASSERT_EQ(::stat(key.c_str(), &info), 0);
  // The first seal created the key: exactly 32 bytes, read and write for the owner only once the
  // file type bits are masked off.
  EXPECT_EQ(info.st_mode & 0777, 0600);
  EXPECT_EQ(info.st_size, 32);

  EXPECT_EQ(open_secret(*sealed).value(), "app-password with ünïcode");
  EXPECT_EQ(open_secret(*again).value(), "app-password with ünïcode");
  // A value from before protection reads as itself.
  EXPECT_EQ(open_secret("plain old value").value(), "plain old value");
}

TEST(SecretStore, RefusesWhatItCannotOpen) {
  DataSandbox sandbox;
  auto sealed = seal_secret("s3cret-key");
  ASSERT_TRUE(sealed);

  std::string altered = *sealed;
  // Swapping one base64 letter for another keeps the text decodable and the same length, so it
  // fails as WrongKey rather than Damaged.
  altered[altered.size() - 3] = altered[altered.size() - 3] == 'A' ? 'B' : 'A';
  struct Case {
    const char* name;
    std::string stored;
    SecretError::Kind kind;
  };
  // A body that is not base64, or is too short, is Damaged; one that decodes but will not open is
  // WrongKey.
  const Case cases[] = {
      {"altered", altered, SecretError::Kind::WrongKey},
      {"not base64", "orv-sealed:v1:***", SecretError::Kind::Damaged},
      {"too short", "orv-sealed:v1:AAAA", SecretError::Kind::Damaged},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto opened = open_secret(c.stored);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().kind, c.kind);
  }

  // Another installation: another data folder, with no key or another key.
  sandbox.env().set("XDG_DATA_HOME", (sandbox.root() / "elsewhere").string());
  // With the data folder moved there is no key at all, and that reads as WrongKey rather than as a
  // file error.
  auto no_key = open_secret(*sealed);
  ASSERT_FALSE(no_key);
  EXPECT_EQ(no_key.error().kind, SecretError::Kind::WrongKey);
  EXPECT_FALSE(std::filesystem::exists(secret_key_path()));  // reading never makes a key
  // Sealing here makes a fresh key in the new folder, so the old sealed value now meets a
  // different key.
  ASSERT_TRUE(seal_secret("other"));
  auto other_key = open_secret(*sealed);
  ASSERT_FALSE(other_key);
  // The user sees this one text for both a foreign key and an altered value.
  EXPECT_EQ(other_key.error().display(),
            "it was protected with another installation's key or has been altered; enter it again");
}

TEST(SecretStore, ADamagedKeyFileIsAnErrorNotANewKey) {
  DataSandbox sandbox;
  std::filesystem::create_directories(secret_key_path().parent_path());
  // A key file of the wrong size is put in place before any seal.
  std::ofstream(secret_key_path()) << "short";
  auto sealed = seal_secret("x");
  // Sealing must fail with KeyFile rather than replace the bad file with a new key.
  ASSERT_FALSE(sealed);
  EXPECT_EQ(sealed.error().kind, SecretError::Kind::KeyFile);
  EXPECT_NE(sealed.error().display().find("expected exactly 32 bytes"), std::string::npos);
}

TEST(SecretStore, FirstUsesAtOnceAgreeOnOneKey) {
  DataSandbox sandbox;
  constexpr int kThreads = 8;
  std::vector<std::string> sealed(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    // On failure value_or stores a marker text, so a failed seal is caught when it is opened
    // below.
    threads.emplace_back([&sealed, i] { sealed[i] = seal_secret("same").value_or("failed"); });
  }
  for (auto& t : threads)
    t.join();
  for (const auto& s : sealed) {
    auto opened = open_secret(s);
    ASSERT_TRUE(opened) << s;
    EXPECT_EQ(*opened, "same");
  }
  // No temporary key files are left behind.
  std::set<std::string> names;
  // Listing the key folder catches temporary files that racing writers could leave.
  for (const auto& entry : std::filesystem::directory_iterator(secret_key_path().parent_path())) {
    names.insert(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::set<std::string>{"secret.key"});
}

}  // namespace
}  // namespace orv::platform
