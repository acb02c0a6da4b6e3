#include "app/json_body.h"

#include <gtest/gtest.h>

#include <string>

namespace orv::app {
namespace {

std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonBody, ParsesOrRefusesWithOneText) {
  EXPECT_EQ(parse_json_body(R"({"b":1,"a":[2]})").value().dump(), R"({"a":[2],"b":1})");
  EXPECT_EQ(parse_json_body("{").error(), "the command's arguments are not valid JSON");
  EXPECT_EQ(parse_json_body("").error(), "the command's arguments are not valid JSON");
}

TEST(JsonBody, RefusesBodiesNestedBeyondTheLimitWithoutParsingThem) {
  EXPECT_TRUE(parse_json_body(nested(kMaxBodyDepth)).has_value());
  EXPECT_EQ(parse_json_body(nested(kMaxBodyDepth + 1)).error(),
            "the command's arguments are nested too deeply");
  // A million open brackets must not reach the recursive readers.
  EXPECT_EQ(parse_json_body(nested(1'000'000)).error(), "the command's arguments are nested too deeply");
  // Brackets inside strings, escaped quotes included, do not count.
  const std::string in_text = "{\"k\":\"\\\"" + std::string(1000, '[') + "\"}";
  EXPECT_TRUE(parse_json_body(in_text).has_value());
}

}  // namespace
}  // namespace orv::app
