#include "app/json_body.h"

namespace orv::app {
namespace {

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

}  // namespace

std::optional<std::string> refuse_before_parsing(std::string_view text) {
  if (nesting_depth(text) > kMaxBodyDepth) return "the command's arguments are nested too deeply";
  return std::nullopt;
}

Result<nlohmann::json, std::string> parse_json_body(std::string_view text) {
  if (auto refused = refuse_before_parsing(text)) return unexpected(std::move(*refused));
  auto parsed = nlohmann::json::parse(text, nullptr, false);
  if (parsed.is_discarded()) return unexpected(std::string(kBodyNotJson));
  return parsed;
}

std::optional<std::string> refuse_json_body(std::string_view text) {
  if (auto refused = refuse_before_parsing(text)) return refused;
  if (!nlohmann::json::accept(text)) return std::string(kBodyNotJson);
  return std::nullopt;
}

}  // namespace orv::app
