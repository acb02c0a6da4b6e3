// How the dispatcher reads arguments: each reader type with absent, null,
// wrong-type, out-of-range and raw-bytes bodies, in the exact texts the page
// receives; the order in which arguments fail; how names are matched.
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "app/commands.h"
#include "app/registry.h"
#include "support/dispatch_call.h"
#include "records/field.h"
#include "support/temp_dir.h"

namespace orv::app {
namespace {

using test::call;
using test::call_body;
using test::err;
using test::ok;

// Record read either from an object by key or from an array by position in fields() order: [4,"n"]
// gives firmId 4 and note "n". note is optional, so a missing key reads as null, while firmId is
// required. kName is the struct name used in type errors.
struct ProbeRequest {
  std::int64_t firmId{};
  std::optional<std::string> note;
  static constexpr std::string_view kName = "ProbeRequest";
  static constexpr auto fields() {
    return std::tuple{records::field("firmId", &ProbeRequest::firmId), records::field("note", &ProbeRequest::note)};
  }
};

// Returns its argument unchanged, so the ok answer's JSON is exactly what the reader produced:
// probe_y sent [0,37,255] answers [0,37,255].
template <class T>
T echo(T value) {
  return value;
}

// The application's commands plus one echoing command per reader type.
Registry probe_registry() {
  // Starts from the application's own commands, then adds one probe per reader type, each reading
  // the key "value" (the record probe reads "req").
  auto r = app_registry();
  r.add(sync("probe_s", access::anyone, echo<std::string>, arg<std::string>("value")));
  r.add(sync("probe_i", access::anyone, echo<std::int64_t>, arg<std::int64_t>("value")));
  r.add(sync("probe_oi", access::anyone, echo<std::optional<std::int64_t>>, arg<std::optional<std::int64_t>>("value")));
  r.add(sync("probe_os", access::anyone, echo<std::optional<std::string>>, arg<std::optional<std::string>>("value")));
  r.add(sync("probe_b", access::anyone, echo<bool>, arg<bool>("value")));
  r.add(sync("probe_ls", access::anyone, echo<std::vector<std::string>>, arg<std::vector<std::string>>("value")));
  r.add(sync("probe_y", access::anyone, echo<records::Bytes>, arg<records::Bytes>("value")));
  r.add(sync("probe_rec", access::anyone, echo<ProbeRequest>, arg<ProbeRequest>("req")));
  // clientId is declared before name; the failure-order test depends on this order.
  r.add(sync("probe_two", access::anyone,
             [](std::int64_t a, std::string b) { return std::to_string(a) + b; }, arg<std::int64_t>("clientId"),
             arg<std::string>("name")));
  // Takes no arguments, so it reads nothing from the body and runs on any body, including raw
  // bytes.
  r.add(sync("probe_none", access::anyone, [] { return std::string("ran"); }));
  // An async twin of probe_two, so the failure order is checked on the worker path as well as the
  // synchronous one.
  r.add(async("probe_async_two", access::anyone,
              [](std::int64_t a, std::string b) { return std::to_string(a) + b; }, arg<std::int64_t>("clientId"),
              arg<std::string>("name")));
  return r;
}

// Full text the page receives: reason_for("value", "probe_s", "x") gives "invalid args `value` for
// command `probe_s`: x".
std::string reason_for(const char* key, const char* command, const std::string& reason) {
  return "invalid args `" + std::string(key) + "` for command `" + command + "`: " + reason;
}

struct Case {
  const char* command;
  // An empty optional means the test sends a raw-bytes body instead of JSON.
  std::optional<const char*> body;  // JSON text; none sends raw bytes
  Answer expected;
};

// The key defaults to "value" for the single-argument probes; the record and two-argument probes
// pass their own key.
Answer bad(const char* command, const std::string& reason, const char* key = "value") {
  return err(reason_for(key, command, reason));
}

// Inner reason only. Wrapped by bad it names the key twice: "invalid args `value` for command
// `probe_i`: command probe_i missing required key value".
std::string missing(const char* command, const char* key = "value") {
  return std::string("command ") + command + " missing required key " + key;
}

// Reason given when a keyed argument is expected but the body is raw bytes.
std::string raw_bytes(const char* command, const char* key = "value") {
  return std::string("command ") + command + " expected a value for key " + key +
         " but the IPC call used a bytes payload";
}

// All cases run on one dispatcher without signing in, since every probe is access::anyone. The
// cases show that optional readers treat absent and null alike, text keeps its spaces, the lowest
// i64 is accepted, one above the i64 maximum fails as a value rather than a type, and bytes must
// be a JSON array of integers from 0 to 255.
TEST(ArgumentReading, EachReaderType) {
  test::DataSandbox sandbox;
  Dispatcher dispatcher(Services{}, probe_registry());
  const std::vector<Case> cases = {
      // text
      {"probe_s", R"({"value":" as sent "})", ok(R"(" as sent ")")},
      {"probe_s", R"({"value":""})", ok(R"("")")},
      {"probe_s", R"({})", bad("probe_s", missing("probe_s"))},
      {"probe_s", R"({"value":null})", bad("probe_s", "invalid type: null, expected a string")},
      {"probe_s", R"({"value":5})", bad("probe_s", "invalid type: integer `5`, expected a string")},
      {"probe_s", R"({"value":{"a":1}})", bad("probe_s", "invalid type: map, expected a string")},
      {"probe_s", std::nullopt, bad("probe_s", raw_bytes("probe_s"))},
      // integer
      {"probe_i", R"({"value":7})", ok("7")},
      {"probe_i", R"({"value":-9223372036854775808})", ok("-9223372036854775808")},
      {"probe_i", R"({"value":"7"})", bad("probe_i", R"(invalid type: string "7", expected i64)")},
      {"probe_i", R"({"value":7.5})", bad("probe_i", "invalid type: floating point `7.5`, expected i64")},
      {"probe_i", R"({"value":9223372036854775808})",
       bad("probe_i", "invalid value: integer `9223372036854775808`, expected i64")},
      {"probe_i", R"({"value":true})", bad("probe_i", "invalid type: boolean `true`, expected i64")},
      {"probe_i", R"({"value":null})", bad("probe_i", "invalid type: null, expected i64")},
      {"probe_i", R"({})", bad("probe_i", missing("probe_i"))},
      {"probe_i", std::nullopt, bad("probe_i", raw_bytes("probe_i"))},
      // optional integer
      {"probe_oi", R"({})", ok("null")},
      {"probe_oi", R"({"value":null})", ok("null")},
      {"probe_oi", R"({"value":3})", ok("3")},
      {"probe_oi", R"({"value":""})", bad("probe_oi", R"(invalid type: string "", expected i64)")},
      {"probe_oi", std::nullopt, bad("probe_oi", raw_bytes("probe_oi"))},
      // optional text
      {"probe_os", R"({"value":""})", ok(R"("")")},
      {"probe_os", R"({})", ok("null")},
      {"probe_os", R"({"value":null})", ok("null")},
      {"probe_os", R"({"value":[]})", bad("probe_os", "invalid type: sequence, expected a string")},
      // boolean
      {"probe_b", R"({"value":false})", ok("false")},
      {"probe_b", R"({"value":null})", bad("probe_b", "invalid type: null, expected a boolean")},
      {"probe_b", R"({"value":1})", bad("probe_b", "invalid type: integer `1`, expected a boolean")},
      {"probe_b", R"({})", bad("probe_b", missing("probe_b"))},
      // list of text
      {"probe_ls", R"({"value":["b","a"]})", ok(R"(["b","a"])")},
      {"probe_ls", R"({"value":null})", bad("probe_ls", "invalid type: null, expected a sequence")},
      {"probe_ls", R"({"value":"a"})", bad("probe_ls", R"(invalid type: string "a", expected a sequence)")},
      {"probe_ls", R"({"value":["a",1]})", bad("probe_ls", "invalid type: integer `1`, expected a string")},
      // bytes
      {"probe_y", R"({"value":[0,37,255]})", ok("[0,37,255]")},
      {"probe_y", R"({"value":[]})", ok("[]")},
      {"probe_y", R"({"value":[256]})", bad("probe_y", "invalid value: integer `256`, expected u8")},
      {"probe_y", R"({"value":[-1]})", bad("probe_y", "invalid value: integer `-1`, expected u8")},
      {"probe_y", R"({"value":[1.5]})", bad("probe_y", "invalid type: floating point `1.5`, expected u8")},
      {"probe_y", R"({"value":["a"]})", bad("probe_y", R"(invalid type: string "a", expected u8)")},
      {"probe_y", R"({"value":null})", bad("probe_y", "invalid type: null, expected a sequence")},
      {"probe_y", R"({"value":"AAE="})", bad("probe_y", R"(invalid type: string "AAE=", expected a sequence)")},
      // record
      {"probe_rec", R"({"req":{"firmId":4}})", ok(R"({"firmId":4,"note":null})")},
      {"probe_rec", R"({"req":[4,"n"]})", ok(R"({"firmId":4,"note":"n"})")},
      {"probe_rec", R"({"req":{"firm_id":4}})", bad("probe_rec", "missing field `firmId`", "req")},
      {"probe_rec", R"({"req":null})", bad("probe_rec", "invalid type: null, expected struct ProbeRequest", "req")},
      {"probe_rec", R"({"req":[4]})",
       bad("probe_rec", "invalid length 1, expected struct ProbeRequest with 2 elements", "req")},
      {"probe_rec", R"({})", bad("probe_rec", missing("probe_rec", "req"), "req")},
      {"probe_rec", std::nullopt, bad("probe_rec", raw_bytes("probe_rec", "req"), "req")},
  };
  for (const auto& c : cases) {
    // Names the command and body in any failure; raw-bytes cases are labelled "<raw bytes>".
    SCOPED_TRACE(std::string(c.command) + " " + c.body.value_or("<raw bytes>"));
    // The raw-bytes content is arbitrary: every reader here rejects a bytes payload before looking
    // at it.
    Body body = c.body ? Body{nlohmann::json::parse(*c.body)} : Body{RawBytes{"\x01\x02"}};
    EXPECT_EQ(call_body(dispatcher, c.command, std::move(body)), c.expected);
  }
}

// Only the first failing argument in declared order is reported; later bad ones are not mentioned.
TEST(ArgumentReading, FirstBadArgumentInDeclaredOrderIsTheOneReported) {
  test::DataSandbox sandbox;
  Dispatcher dispatcher(Services{}, probe_registry());
  for (const char* command : {"probe_two", "probe_async_two"}) {
    SCOPED_TRACE(command);
    EXPECT_EQ(call(dispatcher, command, R"({"clientId":"1","name":2})"),
              bad(command, R"(invalid type: string "1", expected i64)", "clientId"));
    EXPECT_EQ(call(dispatcher, command, R"({"name":2})"), bad(command, missing(command, "clientId"), "clientId"));
    EXPECT_EQ(call(dispatcher, command, R"({"clientId":1})"), bad(command, missing(command, "name"), "name"));
    // A snake_case spelling is another key: missing, and the extra key ignored.
    EXPECT_EQ(call(dispatcher, command, R"({"client_id":1,"name":"x"})"),
              bad(command, missing(command, "clientId"), "clientId"));
    // Keys no argument declares are ignored, whatever their value.
    EXPECT_EQ(call(dispatcher, command, R"({"clientId":1,"name":"x","extra":{"a":[1]}})"), ok(R"("1x")"));
  }
}

// A body that is not an object acts as one with no keys: required arguments are missing, optional
// ones read as null, and a command with no arguments runs.
TEST(ArgumentReading, BodyThatIsNoObject) {
  test::DataSandbox sandbox;
  Dispatcher dispatcher(Services{}, probe_registry());
  for (const char* body : {"[1,\"x\"]", "null", "7", "\"clientId\""}) {
    SCOPED_TRACE(body);
    EXPECT_EQ(call(dispatcher, "probe_two", body), bad("probe_two", missing("probe_two", "clientId"), "clientId"));
    EXPECT_EQ(call(dispatcher, "probe_oi", body), ok("null"));
    EXPECT_EQ(call(dispatcher, "probe_none", body), ok(R"("ran")"));
  }
  // Raw bytes are never read by a command with no arguments, so probe_none still runs.
  EXPECT_EQ(call_body(dispatcher, "probe_none", Body{RawBytes{"\xff"}}), ok(R"("ran")"));
}

// Uses the plain application registry, with no probes. Names are compared byte for byte: a
// different case, a trailing space or newline, a prefix, a longer name, an empty name, or
// plugin_opener are all "not found".
TEST(CommandNames, MatchByteForByte) {
  test::DataSandbox sandbox;
  Dispatcher dispatcher(Services{});
  for (const char* name : {"Greet", "greet ", "gree", "greetings", "", "auth_logout\n", "plugin_opener"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(call(dispatcher, name, "{}"), err(std::string("Command ") + name + " not found"));
  }
  // The exact name with a valid body reaches the greeting, showing the refusals above come from
  // name matching alone.
  EXPECT_EQ(call(dispatcher, "greet", R"({"name":"Ana"})"), ok(R"("Hello, Ana! You've been greeted from C++!")"));
}

}  // namespace
}  // namespace orv::app
