#include "modules/storage/file_stem.h"

#include "core/text.h"

namespace orv::storage {
namespace {

bool is_ascii_alnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool is_utf8_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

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

}  // namespace orv::storage
