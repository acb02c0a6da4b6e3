#include "shell/serve.h"

#include <httplib.h>
#include <pthread.h>

#include <algorithm>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <future>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/dialogs.h"
#include "app/dispatcher.h"
#include "app/json_body.h"
#include "app/opener.h"
#include "app/scripted_dialogs.h"
#include "core/text.h"
#include "shell/app_context.h"
#include "shell/assets.h"
#include "shell/content_policy.h"
#include "shell/guarded_server.h"
#include "shell/token.h"

namespace orv::shell {
namespace {

constexpr const char* kTokenHeader = "X-Orvelline-Token";
constexpr const char* kJson = "application/json";

// Reports on stderr with the program prefix and yields kStartupFailure, which run_serve returns as
// its exit code.
int fail(const std::string& message) {
  std::fprintf(stderr, "orvelline: %s\n", message.c_str());
  return kStartupFailure;
}

// A browser's page has no desktop here: unless the dialogs are scripted,
// every dialog is cancelled.
class NoDialogs final : public app::Dialogs {
 public:
  std::optional<std::filesystem::path> pick_file(const std::string&, const std::vector<app::FileFilter>&) override {
    return std::nullopt;
  }
  std::vector<std::filesystem::path> pick_files(const std::string&, const std::vector<app::FileFilter>&) override {
    return {};
  }
  std::optional<std::filesystem::path> pick_folder(const std::string&) override { return std::nullopt; }
  std::optional<std::filesystem::path> save_path(const std::string&, const std::string&,
                                                 const std::vector<app::FileFilter>&) override {
    return std::nullopt;
  }
};

// ...and nothing is handed to a desktop.
class NoOpener final : public app::Opener {
 public:
  Result<void, std::string> open_url(const std::string& url) override { return refuse(url); }
  Result<void, std::string> reveal_item(const std::filesystem::path& path) override { return refuse(path.string()); }
  Result<void, std::string> open_path(const std::filesystem::path& path) override { return refuse(path.string()); }

 private:
  // Every opener request fails with this text naming the URL or path, so the caller gets an error
  // rather than a silent success.
  static Result<void, std::string> refuse(const std::string& what) {
    return unexpected("the loopback test mode opens nothing on the desktop (" + what + ")");
  }
};

// Sends text as a JSON string literal, so errors parse like answers: not found goes out as "not
// found" in quotes, with the given status.
void answer_text(httplib::Response& res, int status, std::string_view text) {
  res.status = status;
  res.set_content(nlohmann::json(text).dump(), kJson);
}

// Splits the header at commas, trims each entry, and takes br in any case unless its parameters
// are exactly q=0 or q=0.0. For example, "gzip, BR;q=0.5" gives true, "br;q=0" gives false, and a
// missing header gives false.
bool accepts_brotli(const httplib::Request& req) {
  const std::string header = req.get_header_value("Accept-Encoding");
  std::string_view offered = header;
  while (!offered.empty()) {
    const size_t comma = offered.find(',');
    std::string_view item = trim(offered.substr(0, comma));
    offered = comma == std::string_view::npos ? std::string_view{} : offered.substr(comma + 1);
    const size_t semicolon = item.find(';');
    const std::string_view coding = trim(item.substr(0, semicolon));
    const std::string_view params = semicolon == std::string_view::npos ? "" : trim(item.substr(semicolon + 1));
    if (ascii_lower(coding) == "br" && params != "q=0" && params != "q=0.0") return true;
  }
  return false;
}

class Server {
 public:
  Server(app::Dispatcher& dispatcher, std::string token)
      : dispatcher_(dispatcher),
        token_(std::move(token)),
        http_(ConnectionLimits{}, [this](const httplib::Request& req, httplib::Response& res) { return admit(req, res); }) {
    http_.set_payload_max_length(app::kMaxBodyBytes);
    http_.Post(R"(/ipc/(.+))", [this](const httplib::Request& req, httplib::Response& res,
                                      const httplib::ContentReader& read_body) { call(req, res, read_body); });
    http_.Get(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) { asset(req, res); });
  }

  Result<int, std::string> bind(int port) {
    // Port 0 lets httplib pick a free port and report it. An explicit port comes back as itself
    // when bound, else -1. Any result of 0 or less fails.
    const int bound = port == 0 ? http_.bind_to_any_port("127.0.0.1") : (http_.bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound <= 0) return unexpected("cannot listen on 127.0.0.1:" + std::to_string(port));
    const std::string port_text = std::to_string(bound);
    allowed_hosts_ = {std::string("127.0.0.1:").append(port_text), std::string("localhost:").append(port_text)};
    return bound;
  }
  bool listen() { return http_.listen_after_bind(); }
  void stop() { http_.stop(); }

 private:
  using HandlerResponse = httplib::Server::HandlerResponse;

  static HandlerResponse refuse(httplib::Response& res, int status, std::string_view text) {
    answer_text(res, status, text);
    return HandlerResponse::Handled;
  }

  // Runs once a request's head is in, before any of its body is read: only
  // commands carry a body, with the token and a stated length within the cap.
  HandlerResponse admit(const httplib::Request& req, httplib::Response& res) const {
    if (!host_allowed(req)) return refuse(res, 403, "requests must be addressed to this server");
    if (req.method == "GET" || req.method == "HEAD") {
      // A page load needs no body; none is held for one.
      if (req.has_header("Transfer-Encoding") || req.get_header_value<std::uint64_t>("Content-Length") > 0) {
        return refuse(res, 400, "only commands carry a body");
      }
      return HandlerResponse::Unhandled;
    }
    // Apart from GET and HEAD, only POST under /ipc/ goes on; any other method or path gets 404
    // before the token is looked at.
    if (req.method != "POST" || !req.path.starts_with("/ipc/")) return refuse(res, 404, "not found");
    if (!same_token(req.get_header_value(kTokenHeader), token_)) return refuse(res, 403, "missing or wrong token");
    // Chunked or unstated lengths are refused so the cap below can be judged from the head alone.
    if (req.has_header("Transfer-Encoding") || !req.has_header("Content-Length")) {
      return refuse(res, 411, "a command's body must state its length (Content-Length)");
    }
    const std::string length_text = req.get_header_value("Content-Length");
    std::size_t length = 0;
    // Parsing into size_t takes digits only. A sign, a space or an empty value is 400, and so is
    // trailing text, through the end check. A number too big for size_t is 413, like any length
    // over the cap.
    const auto [end, error] = std::from_chars(length_text.data(), length_text.data() + length_text.size(), length);
    if (error == std::errc::result_out_of_range) return refuse(res, 413, app::kBodyTooLarge);
    if (error != std::errc() || end != length_text.data() + length_text.size()) {
      return refuse(res, 400, "the Content-Length is not a number");
    }
    if (length > app::kMaxBodyBytes) return refuse(res, 413, app::kBodyTooLarge);
    return HandlerResponse::Unhandled;
  }

  bool host_allowed(const httplib::Request& req) const {
    const std::string host = ascii_lower(req.get_header_value("Host"));
    return std::find(allowed_hosts_.begin(), allowed_hosts_.end(), host) != allowed_hosts_.end();
  }

  void call(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& read_body) {
    // Admitted: the stated length is within the cap, so it is read whole at once.
    std::string text;
    // Reserves the stated length plus app::kBodyReadAhead; admit has already held that length to
    // app::kMaxBodyBytes.
    text.reserve(req.get_header_value<std::uint64_t>("Content-Length") + app::kBodyReadAhead);
    const bool whole = read_body([&text](const char* data, size_t size) {
      text.append(data, size);
      return true;
    });
    if (!whole) {
      answer_text(res, 400, "the command's arguments did not arrive whole");
      return;
    }
    const std::string name = req.matches[1];
    app::Body body;
    // Any Content-Type beginning with application/octet-stream passes the bytes through unchanged;
    // every other type, or none, is treated as JSON text.
    if (req.get_header_value("Content-Type").starts_with("application/octet-stream")) {
      body = app::RawBytes{std::move(text)};
    } else {
      // An empty body means no arguments and becomes the empty object, as the page bridge sends {}
      // for undefined or null.
      if (text.empty()) text = "{}";
      body = app::JsonText{std::move(text)};
    }

    // As in the window: synchronous commands one at a time in arrival order,
    // asynchronous ones beside them; this request waits for its own answer.
    auto answered = std::make_shared<std::promise<app::Answer>>();
    auto answer = answered->get_future();
    // The promise sits in a shared_ptr the callback copies, so it lives until the dispatcher
    // answers; answer.get blocks this request's thread until then.
    dispatcher_.submit(name, std::move(body), [answered](app::Answer a) { answered->set_value(std::move(a)); });
    const app::Answer result = answer.get();
    res.status = result.ok ? 200 : 400;
    res.set_content(result.json, kJson);
  }

  void asset(const httplib::Request& req, httplib::Response& res) {
    const EmbeddedAsset* file = find_asset(req.matches[1].str());
    if (!file) {
      answer_text(res, 404, "not found");
      return;
    }
    // Loading the page with this run's token is a reload: the back end signs
    // out, as in the window. Any other load of the page changes nothing.
    if (file->path == "index.html" && req.has_param("token") && same_token(req.get_param_value("token"), token_)) {
      dispatcher_.submit_sign_out();
    }
    res.set_header("Vary", "Accept-Encoding");
    res.set_header("Content-Security-Policy", kContentSecurityPolicy);
    if (accepts_brotli(req)) {
      // The stored bytes are already Brotli: sent as they are. A sized
      // content provider keeps the server from compressing them again.
      res.set_header("Content-Encoding", "br");
      const std::string_view stored = file->brotli;
      res.set_content_provider(stored.size(), std::string(file->mime),
                               [stored](size_t offset, size_t length, httplib::DataSink& sink) {
                                 return sink.write(stored.data() + offset, length);
                               });
      return;
    }
    // Clients that do not accept Brotli get the file decompressed on each request; a decode
    // failure answers 500 with its text.
    auto bytes = decode_asset(*file);
    if (!bytes) {
      answer_text(res, 500, bytes.error());
      return;
    }
    res.set_content(std::move(*bytes), std::string(file->mime));
  }

  app::Dispatcher& dispatcher_;
  std::string token_;
  std::vector<std::string> allowed_hosts_;  // set once bound, before any request
  GuardedServer http_;
};

// Accepts only whole decimal text from 0 to 65535: "8080" gives 8080, while "80x", "-1" and
// "70000" give nothing.
std::optional<int> parse_port(const std::string& text) {
  int port = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
  if (error != std::errc() || end != text.data() + text.size() || port < 0 || port > 65535) return std::nullopt;
  return port;
}

}  // namespace

std::optional<Result<ServeOptions, std::string>> parse_serve_arguments(const std::vector<std::string>& args) {
  // Only a first argument of exactly --serve selects this mode; otherwise nothing is returned, not
  // an error.
  if (args.empty() || args.front() != "--serve") return std::nullopt;
  ServeOptions options;
  for (size_t i = 1; i < args.size(); ++i) {
    // --port needs a following value: as the last argument it falls through to unknown argument,
    // and a repeated --port keeps the last value.
    if (args[i] == "--port" && i + 1 < args.size()) {
      auto port = parse_port(args[++i]);
      if (!port) return unexpected("--port takes a number from 0 to 65535, not " + args[i]);
      options.port = *port;
      continue;
    }
    return unexpected("unknown argument: " + args[i]);
  }
  return options;
}

int run_serve(const ServeOptions& options) {
  auto context = build_context_on_thread();
  if (!context) return fail(context.error());
  auto token = new_token();
  if (!token) return fail(token.error());

  // SIGINT and SIGTERM are taken by this thread alone (sigwait below); every
  // thread started from here on inherits the blocked mask.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  // Blocked before the listener thread starts; otherwise that thread could take SIGINT with its
  // default action and end the process before sigwait sees it.
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  NoDialogs dialogs;
  NoOpener opener;
  // Scripted dialogs from the environment, when present, replace NoDialogs; scripted outlives the
  // dispatcher because both live until run_serve returns.
  const auto scripted = app::scripted_dialogs_from_env();
  app::Dispatcher dispatcher({.dialogs = scripted ? scripted.get() : &dialogs, .opener = &opener});
  Server server(dispatcher, *token);
  auto port = server.bind(options.port);
  if (!port) return fail(port.error());

  std::printf("ORVELLINE_SERVE http://127.0.0.1:%d/?token=%s\n", *port, token->c_str());
  std::fflush(stdout);

  std::thread listener([&server] { server.listen(); });
  int signal = 0;
  sigwait(&stop_signals, &signal);
  server.stop();
  listener.join();
  return 0;
}

}  // namespace orv::shell
