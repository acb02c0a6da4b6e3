/*
 * Defines the non-template readers that read.h declares. Each checks the nlohmann type first, then
 * returns the value or one error text from invalid_type or invalid_value. The four integer readers
 * share read_whole and differ only in the target type and its expectation word.
 */
#include "records/read.h"

#include <limits>

namespace orv::records {
namespace {

// A whole number within [min, max]. Floats are type errors (nlohmann already
// turned every whole number beyond 2^64 - 1, and below -2^63, into one);
// whole numbers out of range are value errors.
template <class T>
ReadResult<T> read_whole(const nlohmann::json& value, std::string_view expected) {
  // Both bounds are widened to 64 bits so one comparison serves every target: for std::uint8_t
  // they are 0 and 255, for std::int64_t -2^63 and 2^63 - 1.
  constexpr auto max = static_cast<std::uint64_t>(std::numeric_limits<T>::max());
  constexpr auto min = static_cast<std::int64_t>(std::numeric_limits<T>::min());
  if (value.is_number_unsigned()) {
    const auto n = value.get<std::uint64_t>();
    if (n > max) return unexpected(invalid_value(value, expected));
    return static_cast<T>(n);
  }
  if (value.is_number_integer()) {
    const auto n = value.get<std::int64_t>();
    // Testing n > 0 before widening keeps a negative n from wrapping to a huge unsigned value; for
    // std::uint32_t, -5 fails on min, which is 0.
    if (n < min || (n > 0 && static_cast<std::uint64_t>(n) > max)) {
      return unexpected(invalid_value(value, expected));
    }
    return static_cast<T>(n);
  }
  return unexpected(invalid_type(value, expected));
}

}  // namespace

ReadResult<std::string> read(const nlohmann::json& value, Tag<std::string>) {
  if (!value.is_string()) return unexpected(invalid_type(value, kExpectString));
  return value.get_ref<const std::string&>();
}

ReadResult<std::int64_t> read(const nlohmann::json& value, Tag<std::int64_t>) {
  return read_whole<std::int64_t>(value, kExpectI64);
}

ReadResult<std::uint64_t> read(const nlohmann::json& value, Tag<std::uint64_t>) {
  return read_whole<std::uint64_t>(value, kExpectUsize);
}

ReadResult<std::uint32_t> read(const nlohmann::json& value, Tag<std::uint32_t>) {
  return read_whole<std::uint32_t>(value, kExpectU32);
}

ReadResult<std::uint8_t> read(const nlohmann::json& value, Tag<std::uint8_t>) {
  return read_whole<std::uint8_t>(value, kExpectU8);
}

ReadResult<bool> read(const nlohmann::json& value, Tag<bool>) {
  if (!value.is_boolean()) return unexpected(invalid_type(value, kExpectBool));
  return value.get<bool>();
}

ReadResult<TextMap> read(const nlohmann::json& value, Tag<TextMap>) {
  if (!value.is_object()) return unexpected(invalid_type(value, kExpectMap));
  TextMap out;
  for (auto it = value.begin(); it != value.end(); ++it) {
    if (!it.value().is_string()) return unexpected(invalid_type(it.value(), kExpectString));
    // Members arrive in ascending key order, so out.end() serves as the hint; the first non-text
    // value ends the reading expecting "a string".
    out.emplace_hint(out.end(), it.key(), it.value().get_ref<const std::string&>());
  }
  return out;
}

// Never fails: any value, null included, is taken whole.
ReadResult<JsonValue> read(const nlohmann::json& value, Tag<JsonValue>) { return value; }

}  // namespace orv::records
