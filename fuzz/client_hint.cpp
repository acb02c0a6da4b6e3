// Feeds arbitrary bytes to the particulars parser (text and fallback split at
// the first NUL byte) and to the document names. What they answer must keep
// its form: a date as YYYY-MM-DD, a registration number of six or more
// digits with an optional "-" and capital, one of the entity types; a stored
// name of at most 160 safe ASCII bytes; a last path component without "/".
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "modules/engagements/client_hint.h"
#include "modules/engagements/document_names.h"

namespace {

bool digits(std::string_view text) {
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return !text.empty();
}

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto split = input.find('\0');
  const auto text = input.substr(0, split);
  const auto fallback = split == std::string_view::npos ? std::string_view{} : input.substr(split + 1);

  using namespace orv::engagements;
  const auto hint = parse_client_hint(text, fallback);
  if (hint.fye) {
    const std::string_view fye = *hint.fye;
    check(fye.size() == 10 && digits(fye.substr(0, 4)) && fye[4] == '-' && digits(fye.substr(5, 2)) &&
          fye[7] == '-' && digits(fye.substr(8, 2)));
  }
  if (hint.registrationNo) {
    std::string_view reg = *hint.registrationNo;
    if (reg.size() > 2 && reg[reg.size() - 2] == '-') {
      check(reg.back() >= 'A' && reg.back() <= 'Z');
      reg.remove_suffix(2);
    }
    check(digits(reg) && reg.size() >= 6);
  }
  if (hint.entityType) {
    const auto& type = *hint.entityType;
    check(type == "Sdn Bhd" || type == "Berhad" || type == "PLT" || type == "Sole Proprietorship" ||
          type == "Partnership");
  }

  const auto stored = sanitize_file_name(text);
  check(stored.size() <= 160 && stored.size() <= text.size());
  for (char c : stored) {
    check(c == '-' || c == '.' || c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
          (c >= 'A' && c <= 'Z'));
  }
  check(numbered_file_name(stored, 1) == stored);
  const auto kind = file_kind_of(text);
  check(kind == "pdf" || kind == "excel" || kind == "image" || kind == "other");
  if (const auto last = last_path_component(text)) {
    check(!last->empty() && last->find('/') == std::string_view::npos && *last != "." && *last != "..");
  }
  return 0;
}
