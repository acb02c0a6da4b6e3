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

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "records/field.h"
#include "records/values.h"

namespace orv::records {

// A JSON string: quote and backslash escaped, \b \t \n \f \r, other
// characters below U+0020 as \u00XX (lower-case hex), everything else
// unchanged (non-ASCII and the slash included). Bytes that are not UTF-8
// are written as U+FFFD so the answer stays valid JSON.
void write_text(std::string& out, std::string_view text);

// Any JSON value: object members by ascending key bytes at every depth,
// integers in decimal, other numbers by shortest_float_text (a non-finite
// number, which JSON cannot hold, as null).
void write_free_value(std::string& out, const JsonValue& value);

namespace detail {
using records::is_vector_v;  // also reachable here, where callers first found it
}  // namespace detail

template <class T>
void write_json(std::string& out, const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    out += value ? "true" : "false";
  } else if constexpr (std::is_same_v<T, std::string>) {
    write_text(out, value);
  } else if constexpr (std::integral<T>) {
    out += std::to_string(value);
  } else if constexpr (is_optional_v<T>) {
    if (value) {
      write_json(out, *value);
    } else {
      out += "null";
    }
  } else if constexpr (is_vector_v<T>) {
    out += '[';
    bool first = true;
    for (const auto& element : value) {
      if (!first) out += ',';
      first = false;
      write_json(out, element);
    }
    out += ']';
  } else if constexpr (std::is_same_v<T, TextMap>) {
    out += '{';
    bool first = true;
    for (const auto& [key, text] : value) {
      if (!first) out += ',';
      first = false;
      write_text(out, key);
      out += ':';
      write_text(out, text);
    }
    out += '}';
  } else if constexpr (std::is_same_v<T, JsonValue>) {
    write_free_value(out, value);
  } else if constexpr (RecordType<T>) {
    constexpr bool as_array = written_as_array_v<T>;
    out += as_array ? '[' : '{';
    for_each_field<T>([&](auto index, const auto& f) {
      if (index > 0) out += ',';
      if constexpr (!as_array) {
        write_text(out, f.key);
        out += ':';
      }
      write_json(out, value.*f.member);
      return true;
    });
    out += as_array ? ']' : '}';
  } else {
    static_assert(sizeof(T) == 0, "no JSON writer for this type");
  }
}

template <class T>
std::string to_json_text(const T& value) {
  std::string out;
  write_json(out, value);
  return out;
}

}  // namespace orv::records
