// Writers of result values as compact JSON text: records as objects with
// every field in declared order (none written as null, never left out), or as
// arrays when the record says kAsArray; integers in full decimal; texts with
// the escapes below; TextMap and JsonValue objects sorted by key bytes at
// every depth. Writing never fails.
//
//   std::string text = to_json_text(firm);       // {"id":1,"name":"Alpha",...}
//   write_json(out, std::vector<Client>{...});    // appends to `out`
//
// Supported: bool, signed and unsigned integers, std::string, std::optional<T>,
// std::vector<T>, TextMap, JsonValue and every record type (field.h).
#pragma once

#include <array>
#include <charconv>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "records/field.h"
#include "records/values.h"

namespace orv::records {

// The length of a value's text, counted by the writers below without
// writing it, so that a long answer's text is allocated once, at its size:
// growing it by doubling would copy it over and over and, for a large batch,
// leave the outgrown buffers to add to the peak memory.
class JsonLength {
 public:
  void push_back(char) { ++size_; }
  void append(std::string_view text) { size_ += text.size(); }
  void append(const char*, std::size_t count) { size_ += count; }
  std::size_t size() const { return size_; }

 private:
  std::size_t size_ = 0;
};

// A JSON string: quote and backslash escaped, \b \t \n \f \r, other
// characters below U+0020 as \u00XX (lower-case hex), everything else
// unchanged (non-ASCII and the slash included). Bytes that are not UTF-8
// are written as U+FFFD so the answer stays valid JSON.
void write_text(std::string& out, std::string_view text);
void write_text(JsonLength& out, std::string_view text);

// Any JSON value: object members by ascending key bytes at every depth,
// integers in decimal, other numbers by shortest_float_text (a non-finite
// number, which JSON cannot hold, as null).
void write_free_value(std::string& out, const JsonValue& value);
void write_free_value(JsonLength& out, const JsonValue& value);

namespace detail {
using records::is_vector_v;  // also reachable here, where callers first found it

// A key that needs no escape is written as it is, quotes and colon around it.
constexpr bool is_plain_key(std::string_view key) {
  for (const char c : key) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u >= 0x80 || c == '"' || c == '\\') return false;
  }
  return true;
}

template <RecordType R>
inline constexpr auto kPlainKeys = [] {
  std::array<bool, field_count_v<R>> plain{};
  for_each_field<R>([&](auto index, const auto& f) {
    plain[index] = is_plain_key(f.key);
    return true;
  });
  return plain;
}();

template <class Out, std::integral T>
void write_integer(Out& out, T value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, static_cast<std::size_t>(end - digits));
}
}  // namespace detail

template <class Out, class T>
void write_json(Out& out, const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    out.append(value ? std::string_view("true") : std::string_view("false"));
  } else if constexpr (std::is_same_v<T, std::string>) {
    write_text(out, value);
  } else if constexpr (std::integral<T>) {
    detail::write_integer(out, value);
  } else if constexpr (is_optional_v<T>) {
    if (value) {
      write_json(out, *value);
    } else {
      out.append(std::string_view("null"));
    }
  } else if constexpr (is_vector_v<T>) {
    out.push_back('[');
    bool first = true;
    for (const auto& element : value) {
      if (!first) out.push_back(',');
      first = false;
      write_json(out, element);
    }
    out.push_back(']');
  } else if constexpr (std::is_same_v<T, TextMap>) {
    out.push_back('{');
    bool first = true;
    for (const auto& [key, text] : value) {
      if (!first) out.push_back(',');
      first = false;
      write_text(out, key);
      out.push_back(':');
      write_text(out, text);
    }
    out.push_back('}');
  } else if constexpr (std::is_same_v<T, JsonValue>) {
    write_free_value(out, value);
  } else if constexpr (RecordType<T>) {
    constexpr bool as_array = written_as_array_v<T>;
    out.push_back(as_array ? '[' : '{');
    for_each_field<T>([&](auto index, const auto& f) {
      if (index > 0) out.push_back(',');
      if constexpr (!as_array) {
        if constexpr (detail::kPlainKeys<T>[index]) {
          out.push_back('"');
          out.append(f.key);
          out.append(std::string_view("\":"));
        } else {
          write_text(out, f.key);
          out.push_back(':');
        }
      }
      write_json(out, value.*f.member);
      return true;
    });
    out.push_back(as_array ? ']' : '}');
  } else {
    static_assert(sizeof(T) == 0, "no JSON writer for this type");
  }
}

// The same, calling `reserved(text)` once the text's room is reserved and
// before a byte of it is written.
template <class T, class OnReserved>
std::string to_json_text(const T& value, OnReserved&& reserved) {
  JsonLength length;
  write_json(length, value);
  std::string out;
  out.reserve(length.size());
  reserved(out);
  write_json(out, value);
  return out;
}

template <class T>
std::string to_json_text(const T& value) {
  return to_json_text(value, [](std::string&) {});
}

}  // namespace orv::records
