#include "modules/storage/file_stem.h"

#include <sodium.h>

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "core/text.h"

namespace orv::storage {
namespace {

bool is_ascii_alnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool is_utf8_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Spaces become "_" and nothing else does, so the cleaning of such a name
// can be undone: no other name gives the same stem.
bool cleans_without_loss(std::string_view trimmed) {
  bool has_content = false;
  for (const char c : trimmed) {
    if (is_ascii_alnum(c)) {
      has_content = true;
    } else if (c != '-' && c != '.' && c != ' ') {
      return false;
    }
  }
  return has_content;
}

bool is_hex_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// "-" and 12 hex digits at the end: a mark, in either letter case (a file
// system may ignore case).
bool ends_like_mark(std::string_view stem) {
  if (stem.size() <= kCompanyMarkDigits) return false;
  const auto digits = stem.substr(stem.size() - kCompanyMarkDigits);
  return stem[stem.size() - kCompanyMarkDigits - 1] == '-' && std::ranges::all_of(digits, is_hex_digit);
}

std::string name_mark(std::string_view trimmed) {
  // sodium_init picks the fastest implementation; any of them gives the same hash.
  [[maybe_unused]] static const int initialised = sodium_init();
  std::array<unsigned char, crypto_generichash_BYTES_MIN> digest{};
  crypto_generichash(digest.data(), digest.size(), reinterpret_cast<const unsigned char*>(trimmed.data()),
                     trimmed.size(), nullptr, 0);
  std::string hex;
  for (const unsigned char byte : digest) hex += fmt::format("{:02x}", byte);
  hex.resize(kCompanyMarkDigits);
  return hex;
}

}  // namespace

std::string sanitize_file_stem(std::string_view text) {
  std::string out;
  bool has_content = false;
  for (const char c : trim(text)) {
    if (is_ascii_alnum(c)) {
      out.push_back(c);
      has_content = true;
    } else if (c == '-' || c == '.' || c == '_') {
      out.push_back(c);
    } else if (!is_utf8_continuation(c)) {
      out.push_back('_');  // one per character: the continuation bytes add none
    }
  }
  return has_content ? out : "company";
}

std::string marked_stem(std::string_view stem, std::string_view name, std::size_t max_bytes) {
  const std::size_t room = max_bytes - 1 - kCompanyMarkDigits;
  return fmt::format("{}-{}", stem.substr(0, room), name_mark(name));
}

std::string company_file_stem(std::string_view company) {
  const auto trimmed = trim(company);
  auto stem = sanitize_file_stem(trimmed);
  const bool keeps_stem =
      cleans_without_loss(trimmed) && !ends_like_mark(stem) && stem.size() <= kMaxCompanyStemBytes;
  return keeps_stem ? stem : marked_stem(stem, trimmed, kMaxCompanyStemBytes);
}

}  // namespace orv::storage
