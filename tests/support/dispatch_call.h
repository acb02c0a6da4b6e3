// Calling the real dispatcher from a test and waiting for its one answer.
#pragma once

#include <chrono>
#include <future>
#include <ostream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/dispatcher.h"

namespace orv::test {

// Invokes and waits (up to 30 s) for the answer, sync or async. A responder
// called twice, or never, fails the test.
app::Answer call_body(app::Dispatcher& dispatcher, std::string_view name, app::Body body);
// The body given as JSON text.
app::Answer call(app::Dispatcher& dispatcher, std::string_view name, std::string_view json_body);

// Submits as a transport does (the command thread or the pool serves it) and
// answers the future when the call is answered.
std::future<app::Answer> submitted(app::Dispatcher& dispatcher, std::string_view name, std::string_view json_body);

// The error answer of a text, as the page receives it (one JSON string).
std::string error_json(std::string_view text);

// Expected answers: a result given as its JSON text, or an error text.
inline app::Answer ok(std::string json) { return {true, std::move(json)}; }
inline app::Answer err(std::string_view text) { return {false, error_json(text)}; }

}  // namespace orv::test

namespace orv::app {
// Readable test failures: "ok <json>" or "error <json>".
void PrintTo(const Answer& answer, std::ostream* os);
}  // namespace orv::app
