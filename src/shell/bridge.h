// The command bridge of the window: the page posts { token, cmd, json | raw }
// to a script-message handler with reply; each call goes to the dispatcher
// and its one answer resolves or rejects the page's promise on the window's
// thread. Each page load carries its own token; calls with any other are
// refused, and so are arguments over app::kMaxBodyBytes, before a byte of
// them is copied out of WebKit. Commands never run on the window's thread
// (see Dispatcher::submit).
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>
#include <string_view>

#include "app/dispatcher.h"

namespace orv::shell {

// How the bridge reaches the back end (the dispatcher's invoke in the
// program).
using Invoke = std::function<void(std::string_view name, app::Body body, app::Responder respond)>;

// The answer to a call from a page whose token is out of date.
inline constexpr std::string_view kStalePageError =
    "this page has been reloaded; its call was refused";

class Bridge {
 public:
  // Registers the handler on the content manager (which must outlive the
  // bridge) and adds the first page script.
  Bridge(WebKitUserContentManager* content, Invoke invoke);
  ~Bridge();
  Bridge(const Bridge&) = delete;
  Bridge& operator=(const Bridge&) = delete;

  // The main frame has started loading a page: a new token, and the page
  // script that carries it, replace the old ones.
  void start_page();

 private:
  static gboolean on_message(WebKitUserContentManager* content, JSCValue* message,
                             WebKitScriptMessageReply* reply, gpointer self);
  void handle(JSCValue* message, WebKitScriptMessageReply* reply);

  WebKitUserContentManager* content_;
  Invoke invoke_;
  std::string token_;
  gulong handler_id_ = 0;
};

}  // namespace orv::shell
