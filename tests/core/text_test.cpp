/*
 * Checks the text helpers against tables of inputs and expected outputs. It covers trimming
 * Unicode white space at both ends, lower-casing ASCII only, lossy UTF-8 repair and the validity
 * check, turning blank optional text into none, and splitting text into lines. Each row runs under
 * SCOPED_TRACE, so a failure names the input that gave it.
 */
#include "core/text.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace orv {
namespace {

// One input and the output expected for it; the LossyUtf8 table reuses this pair as well.
struct TrimCase {
  const char* input;
  const char* expected;
};

TEST(Trim, RemovesUnicodeWhiteSpaceFromBothEnds) {
  const TrimCase cases[] = {
      {"", ""},
      {"  a b  ", "a b"},
      {"\t\r\n x \v\f", "x"},
      {"\xC2\xA0name\xC2\xA0", "name"},          // no-break space
      {"\xE3\x80\x80x\xE2\x80\xAF", "x"},        // ideographic and narrow no-break space
      {"\xE2\x80\x8Bx", "\xE2\x80\x8Bx"},        // zero-width space is not White_Space
      {"\xC2\x85x\xE2\x80\xA8", "x"},            // NEL and line separator
      {"x\xA0", "x\xA0"},                        // a stray byte is never trimmed
      {"   ", ""},
  };
  // EXPECT_EQ does not stop the loop, so every row is checked even after one fails.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(trim(c.input), c.expected);
  }
}

TEST(AsciiLower, ChangesOnlyAsciiLetters) {
  EXPECT_EQ(ascii_lower("AbC-Z_09"), "abc-z_09");
  EXPECT_EQ(ascii_lower("\xC3\x89T\xC3\x89"), "\xC3\x89t\xC3\x89");  // ÉTÉ keeps its É
}

TEST(LossyUtf8, ReplacesEachMaximalInvalidSubpart) {
  const TrimCase cases[] = {
      {"plain", "plain"},
      {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},
      {"\xE2\x82", "\xEF\xBF\xBD"},                             // truncated sequence: one replacement
      {"\xF0\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // overlong lead: each byte
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(lossy_utf8(c.input), c.expected);
  }
  // is_valid_utf8 only answers yes or no for the whole text and replaces nothing.
  EXPECT_FALSE(is_valid_utf8("\xC0\xAF"));
  EXPECT_TRUE(is_valid_utf8("\xE2\x82\xAC"));
}

TEST(CleanOptionalText, TrimsAndTurnsBlankIntoNone) {
  using Text = std::optional<std::string>;
  EXPECT_EQ(clean_optional_text(std::nullopt), std::nullopt);
  EXPECT_EQ(clean_optional_text(Text("")), std::nullopt);
  EXPECT_EQ(clean_optional_text(Text(" \t\xC2\xA0\n")), std::nullopt);
  EXPECT_EQ(clean_optional_text(Text("  31/12/2024 ")), Text("31/12/2024"));
  // Runs of spaces inside the text are kept, since only the ends are trimmed.
  EXPECT_EQ(clean_optional_text(Text("a  b")), Text("a  b"));
}

TEST(SplitLines, LineFeedsEndLinesAndAFinalEmptyPieceIsNoLine) {
  struct Case {
    std::string_view text;
    std::vector<std::string_view> lines;
  };
  // Only a line feed ends a line, and a carriage return right before it goes with it. A lone
  // carriage return stays in the line. A final line feed adds no empty last line, so "\n" is one
  // empty line and "" is none.
  const Case cases[] = {
      {"", {}},
      {"one", {"one"}},
      {"one\n", {"one"}},
      {"\n", {""}},
      {"\n\n", {"", ""}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\n\nb", {"a", "", "b"}},
      {"a\rb\r", {"a\rb\r"}},  // a carriage return ends nothing on its own
      {"a\r\r\nb", {"a\r", "b"}},
  };
  for (const auto& c : cases) {
    // PrintToString escapes line feeds and carriage returns, so the trace shows them instead of
    // breaking across lines.
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    EXPECT_EQ(split_lines(c.text), c.lines);
  }
}

}  // namespace
}  // namespace orv
