/*
 * Pulls a body's top-level lists of records out of its JSON text with simdjson's on-demand parser,
 * handing each element's members to that list's sink as views into the text. Reader::read walks
 * the top-level object once. For each member whose key names a StreamedList, it checks that the
 * value is an array, gives the sink the element count, reads every element through read_elements
 * and read_value, and notes the array's byte span. Those spans, in text order, are then cut out of
 * the body to form the rest. Any refusal ends the read with nothing, and read_plain_lists then
 * clears every sink.
 */
#include "app/plain_lists.h"

#include <cstring>
#include <deque>
#include <utility>

#include <nlohmann/json.hpp>
#include <simdjson.h>

#include "app/json_body.h"

namespace orv::app {
namespace {

namespace ondemand = simdjson::ondemand;
using records::PlainMember;
using records::PlainValue;

// read_plain_lists parses in place only when the string has kBodyReadAhead spare bytes of
// capacity, so this keeps that spare room at least as large as the padding simdjson reads past the
// end.
static_assert(kBodyReadAhead >= simdjson::SIMDJSON_PADDING);

bool is_json_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Where a string's closing quote is, the string starting at `start` (just past
// its opening quote); simdjson has already checked every string is closed.
const char* closing_quote(const char* start, const char* end, bool& escaped) {
  // The first quote ends the string only if no backslash comes before it; for `a\"b"` the walk
  // skips the escaped quote two bytes at a time and stops at the last one.
  const auto* quote = static_cast<const char*>(std::memchr(start, '"', end - start));
  if (!quote) return nullptr;
  // Any backslash at all counts as escaped, even one that does not guard a quote, so callers take
  // the slower unescaping path.
  escaped = std::memchr(start, '\\', quote - start) != nullptr;
  if (!escaped) return quote;
  const char* p = start;
  while (p < end && *p != '"') p += *p == '\\' ? 2 : 1;
  // Nothing when the walk runs off the end of the unpadded text.
  return p < end ? p : nullptr;
}

class Reader {
 public:
  // end_ marks the text's real end, not the end of its padding, so quote searches stay inside the
  // body.
  Reader(simdjson::padded_string_view text, std::span<const StreamedList> lists)
      : text_(text), end_(text.data() + text.size()), lists_(lists) {}

  std::optional<PlainListsRead> read() {
    ondemand::parser parser;
    ondemand::document doc;
    ondemand::object top;
    // A parse error or a top level that is not an object gives up at once.
    if (parser.iterate(text_).get(doc) || doc.get_object().get(top)) return std::nullopt;
    PlainListsRead read;
    std::vector<std::pair<std::size_t, std::size_t>> spans;  // each list's array, as offsets
    for (auto member : top) {
      ondemand::field field;
      if (std::move(member).get(field)) return std::nullopt;
      auto key = plain_key(field.key());
      // The key is compared as written, so an escape could spell a list key that the comparison
      // would miss.
      if (!key) return std::nullopt;  // an escaped key may name a list
      const StreamedList* list = list_for(*key);
      if (!list) continue;  // read by the exact reading, which checks it too
      for (const auto read_key : read.keys) {
        // A list key seen a second time gives up rather than pick one of the two arrays.
        if (read_key == list->key) return std::nullopt;  // the last of a repeated key counts
      }
      ondemand::value value = field.value();
      ondemand::json_type type;
      if (value.type().get(type) || type != ondemand::json_type::array) return std::nullopt;
      // The raw token of an array value starts at its `[`, which becomes the start of the span to
      // cut out.
      const char* open = value.raw_json_token().data();
      ondemand::array array;
      std::size_t count = 0;
      if (value.get_array().get(array) || array.count_elements().get(count)) return std::nullopt;
      list->sink->restart(true);
      // The sink is restarted before any element reaches it, then told how many elements to expect
      // and how long the body is.
      list->sink->expect(count, text_.size());
      if (!read_elements(array, *list->sink)) return std::nullopt;
      // The array ends at the `]` before the next token and the spaces in between.
      const char* next = nullptr;
      // For `[{"a":1}] ,` the location after the array is the `,`; stepping back over the space
      // lands just past `]`.
      if (doc.current_location().get(next)) return std::nullopt;
      const char* close = next;
      while (close > open && is_json_space(close[-1])) --close;
      // A span shorter than `[]` or not ending in `]` means the location did not follow the array
      // as expected.
      if (close - open < 2 || close[-1] != ']') return std::nullopt;
      spans.emplace_back(open - text_.data(), close - text_.data());
      read.keys.push_back(list->key);
    }
    // With no list found there is nothing to gain, and the whole body goes to the exact reading.
    if (spans.empty()) return std::nullopt;
    std::size_t at = 0;
    // For `{"x":[{"a":1}],"y":3}` with `x` read, the text before the span, then `[]`, then the
    // tail give `{"x":[],"y":3}`.
    for (const auto& [open, close] : spans) {
      read.rest.append(text_.data() + at, open - at);
      read.rest += "[]";
      at = close;
    }
    read.rest.append(text_.data() + at, text_.size() - at);
    return read;
  }

 private:
  // Linear search; the first list with an equal key wins.
  const StreamedList* list_for(std::string_view key) const {
    for (const auto& list : lists_) {
      if (list.key == key) return &list;
    }
    return nullptr;
  }

  // A key as written, when it holds no escape.
  std::optional<std::string_view> plain_key(ondemand::raw_json_string key) const {
    // raw() points just past the key's opening quote, which is where closing_quote expects to
    // start.
    const auto* start = reinterpret_cast<const char*>(key.raw());
    bool escaped = false;
    const char* quote = closing_quote(start, end_, escaped);
    if (!quote || escaped) return std::nullopt;
    return std::string_view(start, quote - start);
  }

  // members_ and unescaped_ are cleared for each element, so the views they hold stay valid until
  // plain_element returns and no longer.
  bool read_elements(ondemand::array& array, ListSink& sink) {
    for (auto element : array) {
      ondemand::object object;
      if (element.get_object().get(object)) return false;
      members_.clear();
      unescaped_.clear();
      for (auto member : object) {
        ondemand::field field;
        if (std::move(member).get(field)) return false;
        auto key = plain_key(field.key());
        if (!key) return false;
        ondemand::value value = field.value();
        PlainValue plain;
        if (!read_value(value, plain)) return false;
        // Repeated keys within one element are all passed on in order; the sink decides what they
        // mean.
        members_.push_back({*key, plain});
      }
      if (!sink.plain_element(members_)) return false;
    }
    return true;
  }

  bool read_value(ondemand::value& value, PlainValue& out) {
    ondemand::json_type type;
    if (value.type().get(type)) return false;
    switch (type) {
      case ondemand::json_type::string:
        out.kind = PlainValue::Kind::Text;
        return read_text(value, out.text);
      case ondemand::json_type::number:
        return read_whole_number(value, out);
      case ondemand::json_type::null: {
        bool is_null = false;
        out.kind = PlainValue::Kind::Null;
        // The kind is set first, and the literal is still checked to be `null`.
        return !value.is_null().get(is_null) && is_null;
      }
      default:
        return false;  // objects, arrays and booleans are no plain members
    }
  }

  // The bytes of a text without escapes, in place; one with escapes is
  // resolved by nlohmann, as the exact reading resolves it.
  bool read_text(ondemand::value& value, std::string_view& out) {
    ondemand::raw_json_string raw;
    if (value.get_raw_json_string().get(raw)) return false;
    const auto* start = reinterpret_cast<const char*>(raw.raw());
    bool escaped = false;
    const char* quote = closing_quote(start, end_, escaped);
    if (!quote) return false;
    if (!escaped) {
      out = std::string_view(start, quote - start);
      return true;
    }
    // The parse runs from the opening quote to the closing one inclusive, with exceptions off, so
    // bad escapes give a value that is not a string.
    auto text = nlohmann::json::parse(start - 1, quote + 1, nullptr, false);
    if (!text.is_string()) return false;
    // A deque keeps earlier strings in place as it grows, so views already stored in members_ stay
    // valid.
    out = unescaped_.emplace_back(std::move(text.get_ref<std::string&>()));
    return true;
  }

  // Tries int64 first: -5 becomes Signed and 5 becomes Unsigned; 2^63 does not fit int64 and is
  // read as uint64 instead.
  static bool read_whole_number(ondemand::value& value, PlainValue& out) {
    std::int64_t signed_number = 0;
    if (!value.get_int64().get(signed_number)) {
      if (signed_number < 0) {
        out.kind = PlainValue::Kind::Signed;
        out.signed_number = signed_number;
      } else {
        out.kind = PlainValue::Kind::Unsigned;
        out.unsigned_number = static_cast<std::uint64_t>(signed_number);
      }
      return true;
    }
    out.kind = PlainValue::Kind::Unsigned;
    return !value.get_uint64().get(out.unsigned_number);  // floats and huge numbers are no plain members
  }

  simdjson::padded_string_view text_;
  const char* end_;
  std::span<const StreamedList> lists_;
  // Reused across elements to avoid reallocating; each element rebuilds it from empty.
  std::vector<PlainMember> members_;
  std::deque<std::string> unescaped_;  // texts the members point into, for one element
};

}  // namespace

std::optional<PlainListsRead> read_plain_lists(const std::string& text, std::span<const StreamedList> lists) {
  std::optional<simdjson::padded_string> copy;
  // The string's capacity serves as the padded length, so the bytes past size() count as padding.
  simdjson::padded_string_view view(text.data(), text.size(), text.capacity());
  if (text.capacity() < text.size() + kBodyReadAhead) {
    copy.emplace(text);
    view = simdjson::padded_string_view(*copy);
  }
  auto read = Reader(view, lists).read();
  if (!read) {
    // Records already taken from a partly read list are dropped, so the exact reading starts from
    // empty sinks.
    for (const auto& list : lists) list.sink->clear();
  }
  return read;
}

}  // namespace orv::app
