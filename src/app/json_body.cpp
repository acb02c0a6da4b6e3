#include "app/json_body.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace orv::app {
namespace {

using nlohmann::json;

// The deepest nesting of arrays and objects, ignoring brackets inside strings.
int nesting_depth(std::string_view text) {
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
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

// Builds the parsed value from the parser's events, as nlohmann's own builder
// does (the last of a repeated key kept), except that an argument's array
// gathers its elements as bytes while every one so far is an integer from 0
// to 255.
class BodyBuilder {
 public:
  bool null() { return add(json(nullptr)); }
  bool boolean(bool value) { return add(json(value)); }
  bool number_integer(json::number_integer_t value) { return add(json(value)); }
  bool number_unsigned(json::number_unsigned_t value) {
    if (bytes_ && value <= 0xFF) {
      bytes_->push_back(static_cast<std::uint8_t>(value));
      return true;
    }
    return add(json(value));
  }
  bool number_float(json::number_float_t value, const json::string_t&) { return add(json(value)); }
  bool string(json::string_t& value) { return add(json(std::move(value))); }
  bool binary(json::binary_t& value) { return add(json::binary(std::move(value))); }
  bool key(json::string_t& name) {
    key_ = std::move(name);
    return true;
  }
  bool start_object(std::size_t) { return open(json::object()); }
  bool end_object() {
    open_.pop_back();
    return true;
  }
  bool start_array(std::size_t) {
    const bool argument = open_.size() == 1 && open_.back()->is_object();
    if (!open(json::array())) return false;
    if (argument) bytes_.emplace();
    return true;
  }
  bool end_array() {
    if (bytes_) {
      if (bytes_->size() >= kByteListMinimum) {
        *open_.back() = json::binary(std::move(*bytes_));
      } else {
        spill_bytes();
      }
      bytes_.reset();
    }
    open_.pop_back();
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

  json take() { return std::move(root_); }

 private:
  // The byte run so far becomes ordinary elements: something else came.
  void spill_bytes() {
    json& array = *open_.back();
    array.get_ref<json::array_t&>().reserve(bytes_->size());
    for (const std::uint8_t byte : *bytes_) array.push_back(json(byte));
    bytes_.reset();
  }

  json* place(json value) {
    if (open_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    if (bytes_) spill_bytes();
    json& parent = *open_.back();
    if (parent.is_array()) {
      parent.push_back(std::move(value));
      return &parent.back();
    }
    json& slot = parent[key_];
    slot = std::move(value);
    return &slot;
  }
  bool add(json value) {
    place(std::move(value));
    return true;
  }
  bool open(json container) {
    open_.push_back(place(std::move(container)));
    return true;
  }

  json root_;
  std::vector<json*> open_;  // the arrays and objects being filled, innermost last
  std::string key_;
  std::optional<std::vector<std::uint8_t>> bytes_;  // the open argument array's bytes
};

}  // namespace

Result<json, std::string> parse_json_body(std::string_view text) {
  if (text.size() > kMaxBodyBytes) return unexpected(std::string(kBodyTooLarge));
  if (nesting_depth(text) > kMaxBodyDepth) {
    return unexpected(std::string("the command's arguments are nested too deeply"));
  }
  BodyBuilder builder;
  if (!json::sax_parse(text, &builder, json::input_format_t::json, true, false)) {
    return unexpected(std::string("the command's arguments are not valid JSON"));
  }
  return builder.take();
}

}  // namespace orv::app
