/*
 * Seals and opens stored secrets with libsodium's secretbox under one installation key kept in a
 * file. seal_secret readies libsodium and loads the key, creating it on first use. It then builds
 * one buffer of random nonce, MAC and ciphertext and prefixes the marker to its base64 text.
 * open_secret passes unmarked text through, decodes and size-checks the rest, and reads the
 * existing key without ever creating one. Key bytes live in a Key that zeroes them on destruction,
 * and each descriptor lives in an Fd that closes it.
 */
#include "platform/secret_store.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "platform/folders.h"
#include "platform/private_files.h"
#include "platform/random.h"

namespace orv::platform {
namespace {

// seal_secret prepends this exact prefix and is_sealed_secret tests for it. If it changed, values
// sealed earlier would come back from open_secret as clear text.
constexpr std::string_view kMarker = "orv-sealed:v1:";
// Standard base64 with padding, used for both encoding and decoding; the two must agree or opened
// values fail as Damaged.
constexpr int kBase64 = sodium_base64_VARIANT_ORIGINAL;

// The key bytes, wiped when they go out of scope.
struct Key {
  std::array<unsigned char, crypto_secretbox_KEYBYTES> bytes{};
  Key() = default;
  // Copies are deleted so the key bytes exist in one place, the one this destructor wipes.
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  ~Key() { sodium_memzero(bytes.data(), bytes.size()); }
};

// An owned file descriptor.
class Fd {
public:
  // Takes the raw result of open or mkstemp. A negative value owns nothing, and the destructor
  // then closes nothing.
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

private:
  int fd_;
};

SecretError key_file_error(const std::filesystem::path& path, std::string_view what) {
  return {SecretError::Kind::KeyFile, fmt::format("key file {}: {}", path.string(), what)};
}

// Reads errno when called, so it must run right after the failing call, before anything else can
// change errno.
SecretError key_file_errno(const std::filesystem::path& path) {
  return key_file_error(path, std::strerror(errno));
}

bool sodium_ready() {
  // sodium_init runs once, on the first call. It returns 1 when libsodium is already initialised,
  // hence >= 0. A failure is remembered, so every later call returns false.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// Missing is kept apart from errors: only a file that does not exist lets load_or_create_key make
// a new one.
enum class ReadKey { Found, Missing };

Result<ReadKey, SecretError> read_key(const std::filesystem::path& path, Key& key) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    // Any other open failure, such as a permission error, becomes a KeyFile error rather than a
    // reason to replace the key.
    if (errno == ENOENT) return ReadKey::Missing;
    return unexpected(key_file_errno(path));
  }
  // One byte more than a key. A file of exactly 32 bytes fills 32 and stops at end of file, while
  // a longer file fills all 33, so got separates too long from just right.
  std::array<unsigned char, crypto_secretbox_KEYBYTES + 1> buffer{};
  std::size_t got = 0;
  while (got < buffer.size()) {
    const ssize_t n = ::read(fd.get(), buffer.data() + got, buffer.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return unexpected(key_file_errno(path));
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  // Example: a 10-byte file gives got 10 and a 40-byte file gives got 33, and both fail below. The
  // copy and wipe happen before the check, so the buffer is zeroed on every path.
  const bool whole = got == key.bytes.size();
  std::memcpy(key.bytes.data(), buffer.data(), key.bytes.size());
  sodium_memzero(buffer.data(), buffer.size());
  if (!whole) return unexpected(key_file_error(path, "not a key (expected exactly 32 bytes)"));
  return ReadKey::Found;
}

// Writes a fresh key to a private temporary file and links it into place, so a
// reader never sees half a key and two first uses at once agree on one key.
Result<void, SecretError> create_key(const std::filesystem::path& path) {
  create_private_folders(path.parent_path());

  Key fresh;
  if (auto ok = random_bytes(fresh.bytes); !ok) {
    return unexpected(SecretError{SecretError::Kind::Random, ok.error().display()});
  }
  // mkstemp replaces the six X's with a unique suffix in the key's own folder, which keeps the
  // later hard link within one file system.
  std::string temp = (path.parent_path() / ".secret.key.XXXXXX").string();
  Fd fd(::mkstemp(temp.data()));  // mode 0600
  if (fd.get() < 0) return unexpected(key_file_errno(path));
  // The chain stops at the first failing step, leaving that step's errno.
  const bool written =
      ::fchmod(fd.get(), S_IRUSR | S_IWUSR) == 0 &&
      ::write(fd.get(), fresh.bytes.data(), fresh.bytes.size()) == static_cast<ssize_t>(fresh.bytes.size()) &&
      ::fsync(fd.get()) == 0;
  // Saved before anything else runs and restored just before key_file_errno reads it.
  const int write_errno = errno;
  Result<void, SecretError> result;
  if (!written) {
    errno = write_errno;
    result = unexpected(key_file_errno(path));
  } else if (::link(temp.c_str(), path.c_str()) != 0 && errno != EEXIST) {
    result = unexpected(key_file_errno(path));
  }
  ::unlink(temp.c_str());
  return result;
}

// Reads first, and only Missing leads to creation. A second read follows, so the key in use is the
// one on disk even when another process's link won.
Result<void, SecretError> load_or_create_key(Key& key) {
  const auto path = secret_key_path();
  auto found = read_key(path, key);
  if (!found) return unexpected(found.error());
  if (*found == ReadKey::Found) return {};
  if (auto made = create_key(path); !made) return unexpected(made.error());
  found = read_key(path, key);
  if (!found) return unexpected(found.error());
  if (*found == ReadKey::Missing) return unexpected(key_file_error(path, "vanished after it was created"));
  return {};
}

// Reported as KeyFile, so display() shows this detail text.
SecretError sodium_unavailable() {
  return {SecretError::Kind::KeyFile, "libsodium could not be initialised"};
}

}  // namespace

// KeyFile and Random carry their text in detail. WrongKey and Damaged are built without detail and
// get fixed texts.
std::string SecretError::display() const {
  switch (kind) {
    case Kind::KeyFile:
    case Kind::Random:
      return detail;
    case Kind::WrongKey:
      return "it was protected with another installation's key or has been altered; enter it again";
    case Kind::Damaged:
      return "the protected value is damaged; enter it again";
  }
  // Reached only for a kind value outside the listed ones.
  return detail;
}

std::filesystem::path secret_key_path() {
  return app_folder() / "secret.key";
}

bool is_sealed_secret(std::string_view stored) {
  return stored.starts_with(kMarker);
}

Result<std::string, SecretError> seal_secret(std::string_view clear) {
  if (!sodium_ready()) return unexpected(sodium_unavailable());
  Key key;
  if (auto loaded = load_or_create_key(key); !loaded) return unexpected(loaded.error());

  // The box holds the nonce first, then the MAC and ciphertext that crypto_secretbox_easy writes
  // after it. For a 5-byte clear value that is 24 + 16 + 5 = 45 bytes.
  std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + clear.size());
  unsigned char* nonce = box.data();
  // A fresh nonce for every seal, so sealing the same clear value twice gives different text.
  if (auto ok = random_bytes(std::span(nonce, crypto_secretbox_NONCEBYTES)); !ok) {
    return unexpected(SecretError{SecretError::Kind::Random, ok.error().display()});
  }
  crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES,
                        reinterpret_cast<const unsigned char*>(clear.data()), clear.size(), nonce,
                        key.bytes.data());

  // sodium_base64_encoded_len counts a terminating NUL (45 bytes give 60 characters plus 1), and
  // the resize to strlen drops it.
  std::string encoded(sodium_base64_encoded_len(box.size(), kBase64), '\0');
  sodium_bin2base64(encoded.data(), encoded.size(), box.data(), box.size(), kBase64);
  encoded.resize(std::strlen(encoded.c_str()));
  return std::string(kMarker) + encoded;
}

Result<std::string, SecretError> open_secret(std::string_view stored) {
  // Unmarked values pass through unchanged, before libsodium is needed.
  if (!is_sealed_secret(stored)) return std::string(stored);
  if (!sodium_ready()) return unexpected(sodium_unavailable());

  const std::string_view encoded = stored.substr(kMarker.size());
  // Decoding never yields more bytes than there are encoded characters, so this size is enough.
  std::vector<unsigned char> box(encoded.size());
  std::size_t box_size = 0;
  // Text that does not decode, or that decodes to fewer than the 40 bytes of nonce and MAC that
  // even an empty value has, is Damaged rather than WrongKey.
  if (sodium_base642bin(box.data(), box.size(), encoded.data(), encoded.size(), nullptr, &box_size, nullptr,
                        kBase64) != 0 ||
      box_size < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) {
    return unexpected(SecretError{SecretError::Kind::Damaged});
  }

  Key key;
  const auto path = secret_key_path();
  // read_key is called directly instead of load_or_create_key. A missing key file means the value
  // was sealed elsewhere, which is reported as WrongKey.
  auto found = read_key(path, key);
  if (!found) return unexpected(found.error());
  if (*found == ReadKey::Missing) return unexpected(SecretError{SecretError::Kind::WrongKey});

  // Example: a 45-byte box opens to 45 - 24 - 16 = 5 clear bytes.
  const std::size_t clear_size = box_size - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES;
  std::string clear(clear_size, '\0');
  // The nonce is read from the start of box and the sealed part starts after it. A failed MAC
  // check, whether from another key or altered bytes, is WrongKey.
  if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(clear.data()),
                                 box.data() + crypto_secretbox_NONCEBYTES,
                                 box_size - crypto_secretbox_NONCEBYTES, box.data(), key.bytes.data()) != 0) {
    return unexpected(SecretError{SecretError::Kind::WrongKey});
  }
  return clear;
}

}  // namespace orv::platform
