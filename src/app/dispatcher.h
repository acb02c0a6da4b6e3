// The command dispatcher: the one entry the window, the loopback test mode and
// the tests use. A call is a command name, a body and a responder that is
// called exactly once.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "core/date.h"

namespace orv::app {

class Dialogs;
class Opener;
class Registry;

// What the page sent: a JSON value, or raw bytes (a byte buffer as the whole payload).
struct RawBytes {
  std::string bytes;
};
// The JSON text of the arguments, as a transport receives it: the dispatcher
// parses it (or a command reads it as it streams) on the thread that serves
// the call, with the refusal texts of parse_json_body.
struct JsonText {
  std::string text;
};
using Body = std::variant<nlohmann::json, RawBytes, JsonText>;

// One answer: a result (the JSON text of the value) or an error (the JSON text
// of one string).
struct Answer {
  bool ok = false;
  std::string json;
  bool operator==(const Answer&) const = default;
};
using Responder = std::function<void(Answer)>;

// The outside world the commands reach through seams.
struct Services {
  Dialogs* dialogs = nullptr;  // native file dialogs (scripted in tests)
  Opener* opener = nullptr;    // links, folders and files handed to the desktop
  // Today's date; unset, the computer's local calendar date (tests fix a day).
  std::function<Date()> today = {};
};

class Dispatcher {
 public:
  explicit Dispatcher(Services services);
  // The same dispatcher over another command set (tests add probe commands to
  // app_registry()).
  Dispatcher(Services services, Registry commands);
  ~Dispatcher();
  Dispatcher(const Dispatcher&) = delete;
  Dispatcher& operator=(const Dispatcher&) = delete;

  // Serves one call. Synchronous commands answer before this returns;
  // asynchronous ones answer later from a worker thread. Names beginning with
  // "plugin:" go to the granted plugin commands; anything else unknown answers
  // "Command {} not found".
  void invoke(std::string_view name, Body body, Responder respond);

  // Serves one call for a transport (the window's bridge, the loopback mode),
  // whose thread must stay free: no command runs on the caller's thread.
  // Synchronous commands run one at a time, in the order submitted, on the
  // dispatcher's one command thread; asynchronous ones on the worker pool.
  // One that waits outside the program (Command::waits_outside) takes its
  // turn on the command thread and then runs on the pool, holding up no
  // later call. An unknown name answers at once.
  void submit(std::string_view name, Body body, Responder respond);

  // Clears the signed-in user (sign-out, or the page reloading).
  void sign_out();
  // The same, once every synchronous command submitted before it has run (or,
  // for one that waits outside, has taken its turn and with it the signed-in
  // user): a page load signs out after the calls of the page before it.
  void submit_sign_out();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace orv::app
