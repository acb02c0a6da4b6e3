// The one place that spells the reading-error texts and the descriptions of
// received JSON values they quote. Command arguments and record fields both
// use these, so a text is right everywhere or wrong everywhere.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace orv::records {

// What was received, as the error texts name it: "null", "boolean `true`",
// "integer `5`", "floating point `7.5`", "string \"x\"" (with backslash
// escapes), "sequence" or "map".
std::string describe(const nlohmann::json& value);

// The shortest decimal digits that read back to the same double, laid out
// without an exponent; a whole value keeps ".0" (7.5, 1.0, 1000.0, 0.0000001,
// 9223372036854776000.0). Non-finite values read "NaN", "inf" and "-inf".
std::string shortest_float_text(double value);

// "invalid type: {described value}, expected {expected}"
std::string invalid_type(const nlohmann::json& value, std::string_view expected);
// "invalid value: {described value}, expected {expected}"
std::string invalid_value(const nlohmann::json& value, std::string_view expected);
// "missing field `{key}`"
std::string missing_field(std::string_view key);
// "invalid length {length}, expected {expected}"
std::string invalid_length(std::size_t length, std::string_view expected);

// Expectation words of the value types.
inline constexpr std::string_view kExpectString = "a string";
inline constexpr std::string_view kExpectI64 = "i64";
inline constexpr std::string_view kExpectUsize = "usize";
inline constexpr std::string_view kExpectU32 = "u32";
inline constexpr std::string_view kExpectU8 = "u8";
inline constexpr std::string_view kExpectBool = "a boolean";
inline constexpr std::string_view kExpectSequence = "a sequence";
inline constexpr std::string_view kExpectMap = "a map";
// The too-long array form of a record.
inline constexpr std::string_view kExpectFewerElements = "fewer elements in array";

}  // namespace orv::records
