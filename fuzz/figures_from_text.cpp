// Feeds arbitrary bytes to the readers of the accounts review: figures and
// amounts from document text, the entity class of a text, and the money and
// growth texts of the first 16 bytes read as two sums. None may stop, wrap
// or answer outside its form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "modules/preview/entity.h"
#include "modules/situation/figures_from_text.h"
#include "modules/situation/money.h"

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

std::size_t digit_count(std::string_view text) {
  std::size_t n = 0;
  for (char c : text) n += c >= '0' && c <= '9' ? 1 : 0;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  using namespace orv;

  (void)situation::extract_figures_from_text(text);
  const auto line = text.substr(0, text.find('\n'));
  const auto amounts = situation::line_amounts(line);
  check(amounts.size() <= digit_count(line));
  check(situation::keep_digits(line).size() == digit_count(line));

  const auto entity_class = preview::classify_entity(text);
  check(entity_class == preview::kSdnBhd || entity_class == preview::kPlt || entity_class == preview::kPrivateOther ||
        entity_class == preview::kPublicListed || entity_class == preview::kUnknown);

  if (size >= 16) {
    std::int64_t now = 0;
    std::int64_t last = 0;
    std::memcpy(&now, data, sizeof now);
    std::memcpy(&last, data + 8, sizeof last);
    const auto money = situation::format_ringgit(now);
    check(money.starts_with(now < 0 ? "-RM " : "RM "));
    check(money.size() >= 7 && money[money.size() - 3] == '.');
    const auto growth = situation::growth_percent(now, last);
    check(growth.has_value() == (last != 0));
  }
  return 0;
}
