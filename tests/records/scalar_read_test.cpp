/*
 * Checks how JSON values are read into integer, text, boolean, list, byte, optional, text-map and
 * free JSON types. Each check_reads case gives the input JSON text and then one of two
 * expectations, with nullptr in the other slot: the text the read value should print as, or the
 * exact error text. The error texts share one pattern: "invalid type" or "invalid value", a
 * description of what was received, and the name of the type expected. Where a case needs more
 * than a printed comparison, the test calls read_as directly.
 */
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "read_cases.h"

namespace orv::records {
namespace {

using nlohmann::json;

using testing::check_reads;

TEST(ReadScalar, I64) {
  // Integers above the i64 maximum but inside the unsigned 64-bit range are an invalid value.
  // Integers past that range arrive as floating point with rounded digits, e.g.
  // 18446744073709551616 shows as 18446744073709552000.0. A number with a point or an exponent is
  // refused even when it is whole, as 7.0 is, and a string of digits is not converted.
  check_reads<std::int64_t>({
      {"7", "7", nullptr},
      {"0", "0", nullptr},
      {"-0", "0", nullptr},
      {"-7", "-7", nullptr},
      {"9223372036854775807", "9223372036854775807", nullptr},
      {"-9223372036854775808", "-9223372036854775808", nullptr},
      {"9223372036854775808", nullptr, "invalid value: integer `9223372036854775808`, expected i64"},
      {"18446744073709551615", nullptr, "invalid value: integer `18446744073709551615`, expected i64"},
      {"18446744073709551616", nullptr,
       "invalid type: floating point `18446744073709552000.0`, expected i64"},
      {"-9223372036854775809", nullptr,
       "invalid type: floating point `-9223372036854776000.0`, expected i64"},
      {"7.0", nullptr, "invalid type: floating point `7.0`, expected i64"},
      {"7.5", nullptr, "invalid type: floating point `7.5`, expected i64"},
      {"1e3", nullptr, "invalid type: floating point `1000.0`, expected i64"},
      {R"("7")", nullptr, R"(invalid type: string "7", expected i64)"},
      {R"("")", nullptr, R"(invalid type: string "", expected i64)"},
      {"null", nullptr, "invalid type: null, expected i64"},
      {"true", nullptr, "invalid type: boolean `true`, expected i64"},
      {"[7]", nullptr, "invalid type: sequence, expected i64"},
      {"{}", nullptr, "invalid type: map, expected i64"},
  });
}

TEST(ReadScalar, UnsignedCounts) {
  // The 64-bit unsigned read names its target usize in errors, and negative numbers count as an
  // invalid value rather than a wrong type.
  check_reads<std::uint64_t>({
      {"0", "0", nullptr},
      {"18446744073709551615", "18446744073709551615", nullptr},
      {"-1", nullptr, "invalid value: integer `-1`, expected usize"},
      {"-9223372036854775808", nullptr, "invalid value: integer `-9223372036854775808`, expected usize"},
      {"18446744073709551616", nullptr,
       "invalid type: floating point `18446744073709552000.0`, expected usize"},
      {"1.5", nullptr, "invalid type: floating point `1.5`, expected usize"},
  });
  // 4294967295 is the largest value accepted; one more is refused as out of range for u32.
  check_reads<std::uint32_t>({
      {"4294967295", "4294967295", nullptr},
      {"4294967296", nullptr, "invalid value: integer `4294967296`, expected u32"},
      {"-1", nullptr, "invalid value: integer `-1`, expected u32"},
      {"2.5", nullptr, "invalid type: floating point `2.5`, expected u32"},
      {"null", nullptr, "invalid type: null, expected u32"},
  });
}

TEST(ReadScalar, TextAndBoolean) {
  check_reads<std::string>({
      {R"("")", R"("")", nullptr},
      {R"("  padded  ")", R"("  padded  ")", nullptr},
      {R"("é\u0000x\/")", R"("é\u0000x/")", nullptr},
      {"null", nullptr, "invalid type: null, expected a string"},
      {"5", nullptr, "invalid type: integer `5`, expected a string"},
      {"false", nullptr, "invalid type: boolean `false`, expected a string"},
  });
  check_reads<bool>({
      {"true", "true", nullptr},
      {"false", "false", nullptr},
      {"null", nullptr, "invalid type: null, expected a boolean"},
      {"1", nullptr, "invalid type: integer `1`, expected a boolean"},
      {R"("true")", nullptr, R"(invalid type: string "true", expected a boolean)"},
  });
}

TEST(ReadScalar, ListsOfTextAndBytes) {
  // In ["a",1,null] the error names the 1, so the first element that is not a string decides the
  // error and the later null is never reported.
  check_reads<std::vector<std::string>>({
      {"[]", "[]", nullptr},
      {R"(["b","a",""])", R"(["b","a",""])", nullptr},
      {"null", nullptr, "invalid type: null, expected a sequence"},
      {R"("ab")", nullptr, R"(invalid type: string "ab", expected a sequence)"},
      {R"({"0":"a"})", nullptr, "invalid type: map, expected a sequence"},
      {R"(["a",1,null])", nullptr, "invalid type: integer `1`, expected a string"},
  });
  // Element errors name u8 and cover anything outside 0 to 255 or not an integer, while a non-list
  // input names a sequence.
  check_reads<Bytes>({
      {"[]", "[]", nullptr},
      {"[0,127,255]", "[0,127,255]", nullptr},
      {"[0,256]", nullptr, "invalid value: integer `256`, expected u8"},
      {"[-1]", nullptr, "invalid value: integer `-1`, expected u8"},
      {"[1.0]", nullptr, "invalid type: floating point `1.0`, expected u8"},
      {R"(["1"])", nullptr, R"(invalid type: string "1", expected u8)"},
      {"null", nullptr, "invalid type: null, expected a sequence"},
  });
}

TEST(ReadScalar, OptionalIsNoneOnlyForNull) {
  // Only JSON null becomes none; any other input goes through the i64 rules, so the empty string
  // is an error here rather than none.
  check_reads<std::optional<std::int64_t>>({
      {"null", "null", nullptr},
      {"3", "3", nullptr},
      {R"("")", nullptr, R"(invalid type: string "", expected i64)"},
  });
  const auto empty = read_as<std::optional<std::string>>(json(""));
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(*empty, std::optional<std::string>(""));  // the empty text is a value, not none
}

TEST(ReadScalar, TextMapSortedByKeyBytes) {
  // Keys are ordered by their bytes: the empty key first, then upper-case Z before the lower-case
  // letters, and é last because its UTF-8 bytes lie above ASCII. The failing case names true
  // rather than 1 because nlohmann::json keeps object keys sorted, so the value under "a" is read
  // first.
  check_reads<TextMap>({
      {"{}", "{}", nullptr},
      {R"({"b":"2","a":"1","":"","é":"x","Z":"y"})", R"({"":"","Z":"y","a":"1","b":"2","é":"x"})", nullptr},
      {"[]", nullptr, "invalid type: sequence, expected a map"},
      {"null", nullptr, "invalid type: null, expected a map"},
      {R"({"b":1,"a":true})", nullptr, "invalid type: boolean `true`, expected a string"},
  });
  const auto map = read_as<TextMap>(json::parse(R"({"b":"2","a":"1","é":"3","Z":"4"})"));
  ASSERT_TRUE(map.has_value());
  std::vector<std::string> keys;
  // Walking the map itself shows that the container holds this order, not only its printed form.
  for (const auto& [k, v] : *map) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"Z", "a", "b", "é"}));
}

TEST(ReadScalar, FreeValueTakesAnything) {
  // Every kind of JSON, including nested arrays and objects, comes back equal to what was parsed.
  for (const char* text : {"null", "1", "-1.5", R"("s")", "[1,[2]]", R"({"b":{"d":1,"c":2},"a":[]})"}) {
    SCOPED_TRACE(text);
    const auto v = read_as<JsonValue>(json::parse(text));
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(*v, json::parse(text));
  }
}

}  // namespace
}  // namespace orv::records
