/*
 * Refuses a call's body that is too large or nested too deeply before any parsing, then parses it
 * through nlohmann's event (SAX) interface into a JsonValueBuilder, so that long argument arrays
 * of small integers are held as bytes. refuse_json_body gives the same refusal texts with
 * json::accept and builds nothing. held_body_text makes the copy a transport reads, with spare
 * room reserved behind it.
 */
#include "app/json_body.h"

#include "app/json_value_builder.h"

namespace orv::app {
namespace {

using nlohmann::json;

// The deepest nesting of arrays and objects, ignoring brackets inside strings.
int nesting_depth(std::string_view text) {
  // Counts brackets only; malformed text such as an unclosed string is left to the parser, which
  // refuses it.
  int depth = 0;
  int deepest = 0;
  bool in_string = false;
  bool escaped = false;
  for (const char c : text) {
    if (in_string) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      // For "[{\"a\":[1]}]" the depth goes 1, 2, 3, so the text's nesting is 3.
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

// The parser's events, handed to the builder of the whole body.
class BodyEvents {
 public:
  // Holds only a reference, so the builder must outlive these events.
  explicit BodyEvents(JsonValueBuilder& builder) : builder_(builder) {}

  bool null() { return add(json(nullptr)); }
  bool boolean(bool value) { return add(json(value)); }
  bool number_integer(json::number_integer_t value) { return add(json(value)); }
  bool number_unsigned(json::number_unsigned_t value) { return add(json(value)); }
  bool number_float(json::number_float_t value, const json::string_t&) { return add(json(value)); }
  bool string(json::string_t& value) { return add(json(std::move(value))); }
  // Returning false from any handler stops the parse and makes sax_parse answer false.
  bool binary(json::binary_t&) { return false; }  // JSON text has no binary values
  // The name is stored and the next value or container is placed under it.
  bool key(json::string_t& name) {
    builder_.key(std::move(name));
    return true;
  }
  bool start_object(std::size_t) { return open(json::object()); }
  bool end_object() { return close(); }
  bool start_array(std::size_t) { return open(json::array()); }
  bool end_array() { return close(); }
  // A syntax error stops the parse, which parse_json_body reports as kBodyNotJson.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

 private:
  bool add(json value) {
    builder_.add(std::move(value));
    return true;
  }
  bool open(json container) {
    builder_.open(std::move(container));
    return true;
  }
  bool close() {
    builder_.close();
    return true;
  }

  JsonValueBuilder& builder_;
};

}  // namespace

std::optional<std::string> refuse_before_parsing(std::string_view text) {
  // Size is checked first, so the nesting scan never walks an oversized body.
  if (text.size() > kMaxBodyBytes) return std::string(kBodyTooLarge);
  if (nesting_depth(text) > kMaxBodyDepth) return "the command's arguments are nested too deeply";
  return std::nullopt;
}

std::string held_body_text(std::string_view text) {
  std::string held;
  // Reserving before the copy gives the held text kBodyReadAhead bytes of spare capacity behind
  // the body.
  held.reserve(text.size() + kBodyReadAhead);
  held = text;
  return held;
}

Result<json, std::string> parse_json_body(std::string_view text) {
  if (auto refused = refuse_before_parsing(text)) return unexpected(std::move(*refused));
  JsonValueBuilder builder;
  // Members: an array directly inside the top-level object is a command argument and may be
  // gathered as bytes.
  builder.start(JsonValueBuilder::Arguments::Members);
  BodyEvents events(builder);
  // Strict parsing (true) refuses any text after the value; comments are not ignored (false), so a
  // body holding them is refused.
  if (!json::sax_parse(text, &events, json::input_format_t::json, true, false)) {
    return unexpected(std::string(kBodyNotJson));
  }
  // The root is moved out; start must be called again before the builder is reused.
  return builder.take();
}

std::optional<std::string> refuse_json_body(std::string_view text) {
  if (auto refused = refuse_before_parsing(text)) return refused;
  // json::accept checks the syntax without building the value, so large bodies cost no allocation
  // here.
  if (!json::accept(text)) return std::string(kBodyNotJson);
  return std::nullopt;
}

}  // namespace orv::app
