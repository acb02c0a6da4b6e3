// The quick way through a body's long lists of records: simdjson walks the
// text, and every element that is an object of plain members (texts, whole
// numbers, nulls) goes straight into its record, without a JSON value built
// for it. Anything else (another kind of element or value, an escaped key, a
// list key given twice, a record that does not read, a text simdjson refuses)
// gives the quick way up, and the body is read the exact way instead: this way
// only ever answers what the exact way would, never a refusal of its own.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/streamed_body.h"

namespace orv::app {

struct PlainListsRead {
  // The body's text with each list that was read replaced by `[]`: the rest of
  // the body, for the exact reading.
  std::string rest;
  // The keys of the lists read, each sink holding its records.
  std::vector<std::string_view> keys;
};

// Nothing when the quick way gave up; every sink is then cleared.
std::optional<PlainListsRead> read_plain_lists(const std::string& text, std::span<const StreamedList> lists);

}  // namespace orv::app
