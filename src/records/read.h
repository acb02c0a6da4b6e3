// Readers of parsed JSON into typed values: command arguments and record
// fields use the same overloads. Each returns the value or the one error text
// (see texts.h) that the command layer wraps into
// "invalid args `{}` for command `{}`: {}".
//
//   read(json, Tag<std::int64_t>{})        or   read_as<std::int64_t>(json)
//
// Supported types and their expectation words:
//   std::string "a string" (taken unchanged), std::int64_t "i64",
//   std::uint64_t "usize", std::uint32_t "u32", std::uint8_t "u8",
//   bool "a boolean", std::vector<T> "a sequence" (elements by T; Bytes is
//   std::vector<std::uint8_t>), TextMap "a map" (values "a string"),
//   JsonValue (anything, copied whole), std::optional<T> (null is none, else
//   T), and every record type (see field.h): "struct Name".
//
// Absent keys are the caller's business: the record engine below reports a
// required field as "missing field `{}`"; the command layer has its own text.
// Parse bodies with plain nlohmann::json (members sorted by key, the last of a
// repeated key kept), which is what the object form relies on.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/result.h"
#include "records/field.h"
#include "records/texts.h"
#include "records/values.h"

namespace orv::records {

template <class T>
struct Tag {};

template <class T>
using ReadResult = Result<T, std::string>;

ReadResult<std::string> read(const nlohmann::json& value, Tag<std::string>);
ReadResult<std::int64_t> read(const nlohmann::json& value, Tag<std::int64_t>);
ReadResult<std::uint64_t> read(const nlohmann::json& value, Tag<std::uint64_t>);
ReadResult<std::uint32_t> read(const nlohmann::json& value, Tag<std::uint32_t>);
ReadResult<std::uint8_t> read(const nlohmann::json& value, Tag<std::uint8_t>);
ReadResult<bool> read(const nlohmann::json& value, Tag<bool>);
ReadResult<TextMap> read(const nlohmann::json& value, Tag<TextMap>);
ReadResult<JsonValue> read(const nlohmann::json& value, Tag<JsonValue>);

template <class T>
ReadResult<std::optional<T>> read(const nlohmann::json& value, Tag<std::optional<T>>) {
  if (value.is_null()) return std::optional<T>{};
  auto inner = read(value, Tag<T>{});
  if (!inner) return unexpected(std::move(inner.error()));
  return std::optional<T>{std::move(*inner)};
}

template <class T>
ReadResult<std::vector<T>> read(const nlohmann::json& value, Tag<std::vector<T>>) {
  if (value.is_binary()) {
    // A long list of integers from 0 to 255, which the body parser keeps as
    // bytes: read as the list it was.
    const auto& bytes = value.get_binary();
    if constexpr (std::is_same_v<T, std::uint8_t>) {
      return std::vector<T>(bytes.begin(), bytes.end());
    } else {
      std::vector<T> out;
      out.reserve(bytes.size());
      for (const std::uint8_t byte : bytes) {
        auto item = read(nlohmann::json(byte), Tag<T>{});
        if (!item) return unexpected(std::move(item.error()));
        out.push_back(std::move(*item));
      }
      return out;
    }
  }
  if (!value.is_array()) return unexpected(invalid_type(value, kExpectSequence));
  std::vector<T> out;
  out.reserve(value.size());
  for (const auto& element : value) {
    auto item = read(element, Tag<T>{});
    if (!item) return unexpected(std::move(item.error()));
    out.push_back(std::move(*item));
  }
  return out;
}

// "struct Name": what a record expects when its value is neither an object
// nor an array.
template <RecordType R>
std::string record_expectation() {
  return fmt::format("struct {}", R::kName);
}

// "struct Name with N elements": what a too-short array form expects.
template <RecordType R>
std::string record_length_expectation() {
  return fmt::format("struct {} with {} elements", R::kName, field_count_v<R>);
}

namespace detail {

template <class F>
using member_of = typename std::remove_cvref_t<F>::member_type;

// Object form: members in ascending key order (the order nlohmann::json holds
// them), unknown keys skipped, the first failing member ends the reading;
// then the first required field without a member, in declared order. Fed one
// member at a time, so a streamed object reads exactly like a parsed one. The
// fields are read into a value-initialised record of the caller's, so that a
// streamed list's record is read in its place.
template <RecordType R>
class ObjectFormReader {
 public:
  explicit ObjectFormReader(R& out) : out_(out) {}

  // False once a member has failed; its text is then the reading's error.
  bool member(std::string_view key, const nlohmann::json& value) { return take(key, value); }
  // The same, taking a text value's bytes rather than copying them.
  bool member(std::string_view key, nlohmann::json&& value) { return take(key, value); }

  // The reading's error, if any.
  std::optional<std::string> finish() && {
    if (error_) return std::move(error_);
    std::optional<std::string> missing;
    for_each_field<R>([&](auto index, const auto& f) {
      if (seen_[index] || is_optional_v<member_of<decltype(f)>>) return true;
      missing = missing_field(f.key);
      return false;
    });
    return missing;
  }

 private:
  template <class V>
  bool take(std::string_view key, V& value) {
    for_each_field<R>([&](auto index, const auto& f) {
      if (f.key != key) return true;
      seen_[index] = true;
      auto v = read_member<member_of<decltype(f)>>(value);
      if (v) {
        out_.*f.member = std::move(*v);
      } else {
        error_ = std::move(v.error());
      }
      return false;
    });
    return !error_;
  }

  // A text member of a value that is let go is moved, not copied; anything
  // else (and every failure) reads as usual.
  template <class M, class V>
  static ReadResult<M> read_member(V& value) {
    if constexpr (!std::is_const_v<V> && (std::is_same_v<M, std::string> ||
                                          std::is_same_v<M, std::optional<std::string>>)) {
      if (value.is_string()) return M(std::move(value.template get_ref<std::string&>()));
    }
    return read(std::as_const(value), Tag<M>{});
  }

  R& out_;
  std::array<bool, field_count_v<R>> seen_{};
  std::optional<std::string> error_;
};

template <RecordType R>
ReadResult<R> read_object_form(const nlohmann::json& object) {
  R out{};
  ObjectFormReader<R> reader(out);
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (!reader.member(it.key(), it.value())) break;
  }
  if (auto error = std::move(reader).finish()) return unexpected(std::move(*error));
  return out;
}

// Array form: element i is field i. A field without its element fails with
// the field's position as the length, unless it may be none at the array's
// end; extra elements fail once every field has been read.
template <RecordType R>
ReadResult<R> read_array_form(const nlohmann::json& array) {
  R out{};
  std::optional<std::string> error;
  for_each_field<R>([&](auto index, const auto& f) {
    using M = member_of<decltype(f)>;
    if (index >= array.size()) {
      if constexpr (is_optional_v<M>) {
        if (f.none_when_array_ends) return true;
      }
      error = invalid_length(index, record_length_expectation<R>());
      return false;
    }
    auto v = read(array[index], Tag<M>{});
    if (!v) {
      error = std::move(v.error());
      return false;
    }
    out.*f.member = std::move(*v);
    return true;
  });
  if (error) return unexpected(std::move(*error));
  if (array.size() > field_count_v<R>) {
    return unexpected(invalid_length(array.size(), kExpectFewerElements));
  }
  return out;
}

}  // namespace detail

template <RecordType R>
ReadResult<R> read(const nlohmann::json& value, Tag<R>) {
  if (value.is_object()) return detail::read_object_form<R>(value);
  if (value.is_array()) return detail::read_array_form<R>(value);
  return unexpected(invalid_type(value, record_expectation<R>()));
}

// A record from an object's members already in ascending key order, the last
// of a repeated key kept (see ObjectMembers in the streamed body reader), read
// into `out`, a value-initialised record: the reading's error, if any. The
// members' values are let go: their texts move into the record.
template <RecordType R>
std::optional<std::string> read_object_members(std::vector<std::pair<std::string, nlohmann::json>>& members,
                                               R& out) {
  detail::ObjectFormReader<R> reader(out);
  for (auto& [key, value] : members) {
    if (!reader.member(key, std::move(value))) break;
  }
  return std::move(reader).finish();
}

// A member of an object as a quick reader of lists hands it over when its value
// is plain: null, a text (escapes already resolved) or a whole number, held as
// nlohmann holds a parsed one (signed when below zero, else unsigned).
struct PlainValue {
  enum class Kind { Null, Text, Signed, Unsigned };
  Kind kind = Kind::Null;
  std::string_view text;
  std::int64_t signed_number = 0;
  std::uint64_t unsigned_number = 0;
};

struct PlainMember {
  std::string_view key;  // as written, without escapes
  PlainValue value;
};

namespace detail {

// The member's value when it reads without fail as the object form would read
// it; nothing for a failure or a type this way does not take (the caller then
// reads the body the exact way, which gives the failure its text).
template <class M>
std::optional<M> read_plain(const PlainValue& value) {
  using Kind = PlainValue::Kind;
  if constexpr (std::is_same_v<M, std::string>) {
    if (value.kind == Kind::Text) return std::string(value.text);
  } else if constexpr (is_optional_v<M>) {
    if (value.kind == Kind::Null) return M{};
    if (auto inner = read_plain<typename M::value_type>(value)) return M(std::move(*inner));
  } else if constexpr (std::is_integral_v<M> && !std::is_same_v<M, bool>) {
    if (value.kind == Kind::Signed || value.kind == Kind::Unsigned) {
      const auto number = value.kind == Kind::Signed ? nlohmann::json(value.signed_number)
                                                     : nlohmann::json(value.unsigned_number);
      if (auto read_number = read(number, Tag<M>{})) return *read_number;
    }
  }
  return std::nullopt;
}

}  // namespace detail

// Reads an object's plain members into `out`, a value-initialised record, as
// the object form reads them: unknown keys skipped, the last of a repeated key
// kept. False when a member does not read or a required field is missing:
// `out` is then partly filled, and the exact reading must give the answer.
template <RecordType R>
bool read_plain_members(std::span<const PlainMember> members, R& out) {
  std::array<bool, field_count_v<R>> seen{};
  for (const auto& member : members) {
    bool read_it = true;
    for_each_field<R>([&](auto index, const auto& f) {
      if (f.key != member.key) return true;
      auto v = detail::read_plain<detail::member_of<decltype(f)>>(member.value);
      if (!v) {
        read_it = false;
      } else {
        out.*f.member = std::move(*v);
        seen[index] = true;
      }
      return false;
    });
    if (!read_it) return false;
  }
  return for_each_field<R>(
      [&](auto index, const auto& f) { return seen[index] || is_optional_v<detail::member_of<decltype(f)>>; });
}

// Shorthand: read_as<std::int64_t>(value).
template <class T>
ReadResult<T> read_as(const nlohmann::json& value) {
  return read(value, Tag<T>{});
}

}  // namespace orv::records
