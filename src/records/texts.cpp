/*
 * Builds the reading-error texts and the descriptions of received JSON values that those texts
 * quote. describe picks a wording by the value's JSON type, quoting strings through
 * quoted_for_display and printing floats through shortest_float_text. The four error builders wrap
 * that description, or a key or a length, in a fixed sentence.
 */
#include "records/texts.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

#include <fmt/format.h>

#include "core/text.h"

namespace orv::records {
namespace {

// The received text in double quotes, escaped the way a debugger shows it:
// quote, backslash and the usual control letters with a backslash, other
// control characters (C0, DEL, C1) as \u{..}. Text that is not UTF-8 (never
// the case for parsed JSON) is shown with U+FFFD in place of the bad bytes.
std::string quoted_for_display(std::string_view received) {
  // Bad bytes are replaced first, so the loop below works on UTF-8 and can read a 0xC2 lead as the
  // start of a two-byte character.
  const std::string s = is_valid_utf8(received) ? std::string(received) : lossy_utf8(received);
  std::string out = "\"";
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    switch (c) {
      case '"': out += "\\\""; continue;
      case '\\': out += "\\\\"; continue;
      case '\n': out += "\\n"; continue;
      case '\r': out += "\\r"; continue;
      case '\t': out += "\\t"; continue;
      case '\0': out += "\\0"; continue;
      default: break;
    }
    if (c < 0x20 || c == 0x7F) {
      out += fmt::format("\\u{{{:x}}}", c);
      continue;
    }
    if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) < 0xA0) {
      out += fmt::format("\\u{{{:x}}}", static_cast<unsigned char>(s[i + 1]));
      ++i;
      continue;
    }
    // All other bytes, including the rest of multi-byte characters, pass through unchanged.
    out += static_cast<char>(c);
  }
  out += '"';
  return out;
}

}  // namespace

std::string shortest_float_text(double value) {
  // Handled first because to_chars gives these no exponent for the parsing below to find.
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";

  // Shortest round-trip digits in scientific form, e.g. "-9.223372036854776e+18".
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  const std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
  const std::size_t e_pos = sci.find('e');
  std::string_view mantissa = sci.substr(0, e_pos);
  int exponent = 0;
  // from_chars rejects a leading '+', so it is skipped; a '-' is read as part of the number.
  std::from_chars(sci.data() + e_pos + 1 + (sci[e_pos + 1] == '+' ? 1 : 0), sci.data() + sci.size(),
                  exponent);

  std::string out;
  if (!mantissa.empty() && mantissa.front() == '-') {
    out += '-';
    mantissa.remove_prefix(1);
  }
  std::string digits;
  for (char ch : mantissa) {
    if (ch != '.') digits += ch;
  }
  // The value is 0.digits * 10^(exponent + 1): `point` digits stand before the point.
  const long point = static_cast<long>(exponent) + 1;
  const long count = static_cast<long>(digits.size());
  // Worked cases. 7.5 gives "7.5e+00", digits 75 and point 1, so the last branch writes 7.5.
  // 1000.0 gives "1e+03" and point 4, which is at least one digit, so it writes 1, then 000, then
  // .0. 1e-7 gives point -6, so it writes 0., then six zeros, then 1.
  if (point <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-point), '0');
    out += digits;
  } else if (point >= count) {
    out += digits;
    out.append(static_cast<std::size_t>(point - count), '0');
    out += ".0";
  } else {
    out.append(digits, 0, static_cast<std::size_t>(point));
    out += '.';
    out.append(digits, static_cast<std::size_t>(point));
  }
  return out;
}

std::string describe(const nlohmann::json& value) {
  using Type = nlohmann::json::value_t;
  switch (value.type()) {
    case Type::null:
    case Type::discarded:
      return "null";
    case Type::boolean:
      return value.get<bool>() ? "boolean `true`" : "boolean `false`";
    case Type::number_integer:
      return fmt::format("integer `{}`", value.get<std::int64_t>());
    case Type::number_unsigned:
      return fmt::format("integer `{}`", value.get<std::uint64_t>());
    case Type::number_float:
      return fmt::format("floating point `{}`", shortest_float_text(value.get<double>()));
    case Type::string:
      return "string " + quoted_for_display(value.get_ref<const std::string&>());
    case Type::array:
    case Type::binary:
      return "sequence";
    case Type::object:
      return "map";
  }
  return "null";
}

std::string invalid_type(const nlohmann::json& value, std::string_view expected) {
  return fmt::format("invalid type: {}, expected {}", describe(value), expected);
}

std::string invalid_value(const nlohmann::json& value, std::string_view expected) {
  return fmt::format("invalid value: {}, expected {}", describe(value), expected);
}

std::string missing_field(std::string_view key) { return fmt::format("missing field `{}`", key); }

std::string invalid_length(std::size_t length, std::string_view expected) {
  return fmt::format("invalid length {}, expected {}", length, expected);
}

}  // namespace orv::records
