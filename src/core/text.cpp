/*
 * Decodes UTF-8 one sequence at a time with decode_one, which checks the exact byte ranges of
 * well-formed UTF-8 and says how many bytes to consume; trimming, the control-character check,
 * validation and lossy repair all walk text through it, and trim_end walks backward by trying each
 * sequence length that ends at a point. Counting and cutting by characters look only at
 * continuation bytes and decode nothing.
 */
#include "core/text.h"


namespace orv {
namespace {

struct Decoded {
  char32_t code_point;
  std::size_t length;  // bytes consumed; 0 means no valid sequence starts here
};

// Decodes one UTF-8 sequence at the start of `s`. For an invalid sequence the
// length is the maximal subpart to replace (at least 1 byte).
Decoded decode_one(std::string_view s, bool& valid) {
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = b(0);
  valid = false;
  if (lead < 0x80) {
    valid = true;
    return {lead, 1};
  }
  std::size_t need = 0;
  char32_t cp = 0;
  // Default range for a continuation byte; the lead bytes below narrow it for the second byte
  // only.
  unsigned char lo = 0x80, hi = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 1;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 2;
    cp = lead & 0x0F;
    // E0 needs A0 or more and ED at most 9F, which refuses overlong three-byte forms and the
    // surrogates U+D800 to U+DFFF.
    if (lead == 0xE0) lo = 0xA0;
    if (lead == 0xED) hi = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 3;
    cp = lead & 0x07;
    // F0 needs 90 or more, refusing overlong four-byte forms, and F4 at most 8F, keeping code
    // points at or below U+10FFFF.
    if (lead == 0xF0) lo = 0x90;
    if (lead == 0xF4) hi = 0x8F;
  } else {
    // Bytes 80 to C1 and F5 to FF never start a sequence, so each such byte is replaced alone.
    return {0xFFFD, 1};
  }
  std::size_t i = 1;
  for (; i <= need; ++i) {
    // A sequence cut off by the end consumes the i bytes read so far: E2 82 at the end gives one
    // U+FFFD of length 2.
    if (i >= s.size()) return {0xFFFD, i};
    const unsigned char c = b(i);
    const unsigned char min = (i == 1) ? lo : 0x80;
    const unsigned char max = (i == 1) ? hi : 0xBF;
    // The offending byte is not consumed, so it starts the next decode.
    if (c < min || c > max) return {0xFFFD, i};
    cp = (cp << 6) | (c & 0x3F);
  }
  valid = true;
  return {cp, need + 1};
}

void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Length of a white-space code point ending at `end` (exclusive), or 0.
std::size_t white_space_before(std::string_view s, std::size_t end) {
  // Tries the shortest piece first and passes over a piece whose first sequence stops short of
  // `end`; for a trailing no-break space (C2 A0), len 1 sees a lone A0 and fails, and len 2
  // decodes it.
  for (std::size_t len = 1; len <= 4 && len <= end; ++len) {
    const auto piece = s.substr(end - len, len);
    bool valid = false;
    const auto d = decode_one(piece, valid);
    if (valid && d.length == len) return is_unicode_white_space(d.code_point) ? len : 0;
  }
  return 0;
}

}  // namespace

bool is_unicode_white_space(char32_t c) {
  switch (c) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20: case 0x85: case 0xA0:
    case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

std::string_view trim_start(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    bool valid = false;
    const auto d = decode_one(text.substr(pos), valid);
    // Stops at the first invalid byte as well as at the first character that is not white space.
    if (!valid || !is_unicode_white_space(d.code_point)) break;
    pos += d.length;
  }
  return text.substr(pos);
}

std::string_view trim_end(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0) {
    const auto len = white_space_before(text, end);
    if (len == 0) break;
    end -= len;
  }
  return text.substr(0, end);
}

// Returns at the lead byte of character limit+1: "héllo" with limit 2 returns "hé", three bytes.
std::string_view leading_chars(std::string_view text, std::size_t limit) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte & 0xC0) == 0x80) continue;
    if (chars == limit) return text.substr(0, i);
    ++chars;
  }
  return text;
}

std::size_t char_count(std::string_view text) {
  std::size_t chars = 0;
  for (const char c : text) {
    // Every byte that is not a continuation byte counts, so each stray invalid byte counts as one
    // character.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++chars;
  }
  return chars;
}

bool has_control_character(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    bool valid = false;
    const auto d = decode_one(text.substr(pos), valid);
    if (valid) {
      const char32_t c = d.code_point;
      if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029) return true;
    }
    // An invalid sequence is skipped by its replacement length, at least one byte, so the loop
    // always advances.
    pos += d.length;
  }
  return false;
}

std::string_view trim(std::string_view text) { return trim_end(trim_start(text)); }

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (auto& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool is_valid_utf8(std::string_view bytes) {
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    if (static_cast<unsigned char>(bytes[pos]) < 0x80) {  // most text is ASCII
      ++pos;
      continue;
    }
    bool valid = false;
    const auto d = decode_one(bytes.substr(pos), valid);
    if (!valid) return false;
    pos += d.length;
  }
  return true;
}

std::string lossy_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    bool valid = false;
    const auto d = decode_one(bytes.substr(pos), valid);
    // Valid sequences are copied byte for byte; each invalid maximal subpart becomes one U+FFFD.
    if (valid) {
      out.append(bytes.substr(pos, d.length));
    } else {
      append_utf8(out, 0xFFFD);
    }
    pos += d.length;
  }
  return out;
}

std::optional<std::string> clean_optional_text(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  auto trimmed = trim(*text);
  // Text that is only white space counts as absent too.
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto end = text.find('\n');
    if (end == std::string_view::npos) {
      lines.push_back(text);
      break;
    }
    auto line = text.substr(0, end);
    // "a\r\nb\n" gives "a" and "b", "\n\n" gives two empty lines, and a carriage return not right
    // before a line feed stays in the line.
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    text.remove_prefix(end + 1);
  }
  return lines;
}

}  // namespace orv
