#include "core/text.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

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
  EXPECT_FALSE(is_valid_utf8("\xC0\xAF"));
  EXPECT_TRUE(is_valid_utf8("\xE2\x82\xAC"));
}

}  // namespace
}  // namespace orv
