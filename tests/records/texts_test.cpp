/*
 * Checks the text helpers that build read errors. shortest_float_text writes a double with the
 * fewest digits that read back the same, always in positional form and with .0 on whole values.
 * describe names a JSON value's kind together with its content. invalid_type, invalid_value,
 * missing_field and invalid_length place these pieces into fixed message templates.
 */
#include "records/texts.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace orv::records {
namespace {

using nlohmann::json;

struct FloatCase {
  double value;
  const char* text;
};

TEST(ShortestFloatText, PositionalShortestDigitsWithPointZero) {
  // Large values keep only their shortest significant digits and pad the rest with zeros, so
  // 9223372036854775808.0 prints as 9223372036854776000.0 rather than its exact digits.
  const FloatCase cases[] = {
      {7.5, "7.5"},
      {1.0, "1.0"},
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {-2.5, "-2.5"},
      {1000.0, "1000.0"},
      {1e3, "1000.0"},
      {0.1, "0.1"},
      {1e-7, "0.0000001"},
      {1.5e-10, "0.00000000015"},
      {123.456, "123.456"},
      {9223372036854775808.0, "9223372036854776000.0"},
      {18446744073709551616.0, "18446744073709552000.0"},
      {1e21, "1000000000000000000000.0"},
      {0.30000000000000004, "0.30000000000000004"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
      {std::nan(""), "NaN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(shortest_float_text(c.value), c.text);
  }
  // The extremes are written out in full, never with an exponent.
  EXPECT_EQ(shortest_float_text(std::numeric_limits<double>::max()),
            "17976931348623157" + std::string(292, '0') + ".0");
  EXPECT_EQ(shortest_float_text(5e-324), "0." + std::string(323, '0') + "5");
}

struct DescribeCase {
  const char* json_text;
  const char* description;
};

TEST(Describe, NamesWhatWasReceived) {
  const DescribeCase cases[] = {
      {"null", "null"},
      {"true", "boolean `true`"},
      {"false", "boolean `false`"},
      {"5", "integer `5`"},
      {"-5", "integer `-5`"},
      {"-0", "integer `0`"},
      {"9223372036854775807", "integer `9223372036854775807`"},
      {"9223372036854775808", "integer `9223372036854775808`"},
      {"18446744073709551615", "integer `18446744073709551615`"},
      {"-9223372036854775808", "integer `-9223372036854775808`"},
      {"18446744073709551616", "floating point `18446744073709552000.0`"},
      {"-9223372036854775809", "floating point `-9223372036854776000.0`"},
      {"7.5", "floating point `7.5`"},
      {"1.0", "floating point `1.0`"},
      {"1e3", "floating point `1000.0`"},
      {"1E-7", "floating point `0.0000001`"},
      {R"("x")", R"(string "x")"},
      {R"("")", R"(string "")"},
      {R"("7")", R"(string "7")"},
      {R"("a\"b\\c\nd\te\r")", R"(string "a\"b\\c\nd\te\r")"},
      {R"("\u0000\u0001\u001f\u007f")", R"(string "\0\u{1}\u{1f}\u{7f}")"},
      {R"("\u0085 é ✓ /")", R"(string "\u{85} é ✓ /")"},
      {"[]", "sequence"},
      {"[1,2]", "sequence"},
      {"{}", "map"},
      {R"({"a":1})", "map"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json_text);
    EXPECT_EQ(describe(json::parse(c.json_text)), c.description);
  }
}

TEST(ErrorTexts, FillTheirPlaceholders) {
  // json("7") builds a JSON string, not a number, so the description reads string "7".
  EXPECT_EQ(invalid_type(json("7"), "i64"), R"(invalid type: string "7", expected i64)");
  EXPECT_EQ(invalid_value(json::parse("9223372036854775808"), "i64"),
            "invalid value: integer `9223372036854775808`, expected i64");
  EXPECT_EQ(missing_field("firmId"), "missing field `firmId`");
  EXPECT_EQ(invalid_length(2, "struct CreateClientRequest with 6 elements"),
            "invalid length 2, expected struct CreateClientRequest with 6 elements");
}

}  // namespace
}  // namespace orv::records
