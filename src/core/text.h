// Text helpers shared by every module: Unicode-aware trimming, ASCII-only
// lower-casing and lossy UTF-8 decoding.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

// True for the code points with the Unicode White_Space property.
bool is_unicode_white_space(char32_t c);

// Removes Unicode White_Space (no-break space included) from both ends.
// Bytes that are not valid UTF-8 are never trimmed.
std::string_view trim(std::string_view text);
std::string_view trim_start(std::string_view text);
std::string_view trim_end(std::string_view text);
// The first `limit` characters (Unicode scalar values) of `text`: a byte
// that does not continue a UTF-8 sequence starts a new character.
std::string_view leading_chars(std::string_view text, std::size_t limit);
// The number of characters, counted as leading_chars counts them.
std::size_t char_count(std::string_view text);

// True when the text holds a control character: C0 (U+0000-U+001F), DEL, C1
// (U+0080-U+009F) or the Unicode line and paragraph separators (U+2028,
// U+2029). Bytes that are not valid UTF-8 are none.
bool has_control_character(std::string_view text);

// Lower-cases A-Z only; every other byte stays as it is.
std::string ascii_lower(std::string_view text);

bool is_valid_utf8(std::string_view bytes);

// Decodes bytes as UTF-8, putting U+FFFD in place of each maximal invalid
// sequence (the WHATWG / Unicode "maximal subpart" rule).
std::string lossy_utf8(std::string_view bytes);

// Optional free text as stored: absent stays absent, present text is trimmed
// (as trim() does) and text left empty becomes absent.
std::optional<std::string> clean_optional_text(const std::optional<std::string>& text);

// The lines of a text: split at each line feed, a carriage return right
// before a line feed going with it; text after the last line feed is a last
// line, but an empty piece after a final line feed is not.
std::vector<std::string_view> split_lines(std::string_view text);

}  // namespace orv
