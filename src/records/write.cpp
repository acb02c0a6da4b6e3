#include "records/write.h"

#include <cmath>

#include <fmt/format.h>

#include "core/text.h"
#include "records/texts.h"

namespace orv::records {
namespace {

bool needs_escape(unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; }

void write_valid_text(std::string& out, std::string_view text) {
  out += '"';
  std::size_t run_start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (!needs_escape(c)) continue;
    out.append(text, run_start, i - run_start);  // bytes that need no escape go in one piece
    run_start = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default:
        out += fmt::format("\\u{:04x}", c);
    }
  }
  out.append(text, run_start, text.size() - run_start);
  out += '"';
}

}  // namespace

void write_text(std::string& out, std::string_view text) {
  if (is_valid_utf8(text)) {
    write_valid_text(out, text);
  } else {
    write_valid_text(out, lossy_utf8(text));
  }
}

void write_free_value(std::string& out, const JsonValue& value) {
  using Type = nlohmann::json::value_t;
  switch (value.type()) {
    case Type::null:
    case Type::discarded:
      out += "null";
      return;
    case Type::boolean:
      out += value.get<bool>() ? "true" : "false";
      return;
    case Type::number_integer:
      out += std::to_string(value.get<std::int64_t>());
      return;
    case Type::number_unsigned:
      out += std::to_string(value.get<std::uint64_t>());
      return;
    case Type::number_float: {
      const double d = value.get<double>();
      out += std::isfinite(d) ? shortest_float_text(d) : "null";
      return;
    }
    case Type::string:
      write_text(out, value.get_ref<const std::string&>());
      return;
    case Type::binary: {
      out += '[';
      bool first = true;
      for (const std::uint8_t b : value.get_binary()) {
        if (!first) out += ',';
        first = false;
        out += std::to_string(b);
      }
      out += ']';
      return;
    }
    case Type::array: {
      out += '[';
      bool first = true;
      for (const auto& element : value) {
        if (!first) out += ',';
        first = false;
        write_free_value(out, element);
      }
      out += ']';
      return;
    }
    case Type::object: {
      // nlohmann::json keeps members in a std::map: ascending key bytes.
      out += '{';
      bool first = true;
      for (auto it = value.begin(); it != value.end(); ++it) {
        if (!first) out += ',';
        first = false;
        write_text(out, it.key());
        out += ':';
        write_free_value(out, it.value());
      }
      out += '}';
      return;
    }
  }
}

}  // namespace orv::records
