/*
 * Writes JSON text for strings and free JSON values into a sink that has push_back and append,
 * either std::string or JsonLength, through one template per job. Texts take a plain-ASCII fast
 * path or are escaped, with invalid UTF-8 passed through lossy_utf8 first. Values recurse through
 * arrays and objects and reuse the text writer for strings and keys.
 */
#include "records/write.h"

#include <cmath>

#include "core/text.h"
#include "records/texts.h"

namespace orv::records {
namespace {

// The bytes JSON requires escaped; DEL and bytes at or above 0x80 go through raw.
bool needs_escape(unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; }

// Most texts are ASCII with nothing to escape: one scan finds that out and
// the text goes in whole.
bool is_plain_ascii(std::string_view text) {
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (needs_escape(u) || u >= 0x80) return false;
  }
  return true;
}

template <class Out>
void write_valid_text(Out& out, std::string_view text) {
  out.push_back('"');
  // run_start marks the first byte not yet copied; each escape flushes the run before it.
  std::size_t run_start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (!needs_escape(c)) continue;
    out.append(text.data() + run_start, i - run_start);  // bytes that need no escape go in one piece
    run_start = i + 1;
    switch (c) {
      case '"': out.append(std::string_view("\\\"")); break;
      case '\\': out.append(std::string_view("\\\\")); break;
      case '\b': out.append(std::string_view("\\b")); break;
      case '\t': out.append(std::string_view("\\t")); break;
      case '\n': out.append(std::string_view("\\n")); break;
      case '\f': out.append(std::string_view("\\f")); break;
      case '\r': out.append(std::string_view("\\r")); break;
      default: {
        constexpr char kHex[] = "0123456789abcdef";
        const char escape[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xf]};
        out.append(escape, sizeof escape);
      }
    }
  }
  // Flushes the run after the last escape, or the whole text when nothing needed escaping.
  out.append(text.data() + run_start, text.size() - run_start);
  out.push_back('"');
}

template <class Out>
void write_any_text(Out& out, std::string_view text) {
  if (is_plain_ascii(text)) {
    out.push_back('"');
    out.append(text);
    out.push_back('"');
  } else if (is_valid_utf8(text)) {
    write_valid_text(out, text);
  } else {
    write_valid_text(out, lossy_utf8(text));
  }
}

template <class Out>
void write_any_value(Out& out, const JsonValue& value) {
  using Type = nlohmann::json::value_t;
  switch (value.type()) {
    case Type::null:
    case Type::discarded:
      out.append(std::string_view("null"));
      return;
    case Type::boolean:
      out.append(value.get<bool>() ? std::string_view("true") : std::string_view("false"));
      return;
    case Type::number_integer:
      detail::write_integer(out, value.get<std::int64_t>());
      return;
    case Type::number_unsigned:
      detail::write_integer(out, value.get<std::uint64_t>());
      return;
    case Type::number_float: {
      const double d = value.get<double>();
      // JSON has no NaN or infinity, so these write null. Finite values keep a fraction, so 5.0
      // writes 5.0. The temporary string lives until the append ends.
      out.append(std::isfinite(d) ? std::string_view(shortest_float_text(d)) : std::string_view("null"));
      return;
    }
    case Type::string:
      write_any_text(out, value.get_ref<const std::string&>());
      return;
    // Binary data writes as an array of integers 0..255, the same shape as Bytes.
    case Type::binary: {
      out.push_back('[');
      bool first = true;
      for (const std::uint8_t b : value.get_binary()) {
        if (!first) out.push_back(',');
        first = false;
        detail::write_integer(out, b);
      }
      out.push_back(']');
      return;
    }
    case Type::array: {
      out.push_back('[');
      bool first = true;
      for (const auto& element : value) {
        if (!first) out.push_back(',');
        first = false;
        write_any_value(out, element);
      }
      out.push_back(']');
      return;
    }
    case Type::object: {
      // nlohmann::json keeps members in a std::map: ascending key bytes.
      out.push_back('{');
      bool first = true;
      for (auto it = value.begin(); it != value.end(); ++it) {
        if (!first) out.push_back(',');
        first = false;
        // Keys go through the text writer, so they are escaped like any string.
        write_any_text(out, it.key());
        out.push_back(':');
        write_any_value(out, it.value());
      }
      out.push_back('}');
      return;
    }
  }
}

}  // namespace

// These overloads instantiate each template for both sinks, which keeps the templates private to
// this file.
void write_text(std::string& out, std::string_view text) { write_any_text(out, text); }
void write_text(JsonLength& out, std::string_view text) { write_any_text(out, text); }

void write_free_value(std::string& out, const JsonValue& value) { write_any_value(out, value); }
void write_free_value(JsonLength& out, const JsonValue& value) { write_any_value(out, value); }

}  // namespace orv::records
