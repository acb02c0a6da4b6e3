#include "app/json_body.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/json_value_builder.h"
#include "app/streamed_body.h"
#include "records/read.h"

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

// A list of n numbers: 0, 1, ... wrapping at 256, then `tail` if given.
std::string numbers(std::size_t n, const std::string& tail = "") {
  std::string text = "[";
  for (std::size_t i = 0; i < n; ++i) text += (i ? "," : "") + std::to_string(i % 256);
  if (!tail.empty()) text += (n ? "," : "") + tail;
  return text + "]";
}

TEST(JsonBody, KeepsLongByteListsOfArgumentsAsBytesAndEverythingElseAsParsed) {
  struct Case {
    const char* name;
    std::string text;
    bool bytes;  // the member "b" is held as bytes
  };
  const std::size_t n = kByteListMinimum;
  const Case cases[] = {
      {"an argument's byte list", R"({"a":"x","b":)" + numbers(n) + "}", true},
      {"one element short", R"({"b":)" + numbers(n - 1) + "}", false},
      {"a number over 255 at the end", R"({"b":)" + numbers(n, "256") + "}", false},
      {"a negative number", R"({"b":)" + numbers(n, "-1") + "}", false},
      {"a fraction", R"({"b":)" + numbers(n, "1.5") + "}", false},
      {"a text", R"({"b":)" + numbers(n, R"("x")") + "}", false},
      {"a nested list", R"({"b":)" + numbers(n, "[1]") + "}", false},
      {"a list inside a record", R"({"b":{"c":)" + numbers(n) + "}}", false},
      {"the body itself a list", numbers(n), false},
      {"a repeated key, the last kept", R"({"b":[1],"b":)" + numbers(n) + "}", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto parsed = parse_json_body(c.text);
    ASSERT_TRUE(parsed) << parsed.error();
    const auto plain = nlohmann::json::parse(c.text);
    // A body read as it streams builds its other members the same way.
    const auto streamed = read_streamed_body(c.text, {});
    ASSERT_TRUE(streamed) << streamed.error();
    EXPECT_EQ(*streamed, plain.is_object() ? *parsed : nlohmann::json());
    if (!c.bytes) {
      EXPECT_EQ(*parsed, plain);
      continue;
    }
    ASSERT_TRUE(parsed->at("b").is_binary());
    // Read back as the list it was, whatever the element type.
    EXPECT_EQ(records::read_as<records::Bytes>(parsed->at("b")).value(),
              plain["b"].get<std::vector<std::uint8_t>>());
    EXPECT_EQ(records::read_as<std::vector<std::int64_t>>(parsed->at("b")).value(),
              plain["b"].get<std::vector<std::int64_t>>());
    EXPECT_EQ(records::read_as<std::vector<std::string>>(parsed->at("b")).error(),
              records::read_as<std::vector<std::string>>(plain["b"]).error());
  }
}

TEST(JsonBody, RefusesTextOverTheCapBeforeLookingAtIt) {
  // Not JSON at all: the size alone decides.
  const std::string over(kMaxBodyBytes + 1, '[');
  EXPECT_EQ(parse_json_body(over).error(), kBodyTooLarge);
  EXPECT_EQ(parse_json_body(std::string_view(over).substr(1)).error(),
            "the command's arguments are nested too deeply");
}

}  // namespace
}  // namespace orv::app
