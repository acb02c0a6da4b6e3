// The one window: a GtkWindow holding a WebKitWebView on its own web context
// (data and cache in an explicit folder), showing the stored front end
// through the custom scheme, with the command bridge on its page.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core/result.h"
#include "shell/app_context.h"
#include "shell/bridge.h"
#include "shell/window_drops.h"

namespace orv::shell {

struct WindowHooks {
  Invoke invoke;                      // where the page's commands go
  std::function<void()> page_started;  // the main frame started loading a page
  std::function<void()> closed;        // the person closed the window
};

class Window {
 public:
  // Creates and shows the window and starts loading the page. The web view
  // keeps its storage under `web_data` (data/ and cache/), whose missing
  // folders are made 0700 first.
  static Result<std::unique_ptr<Window>, std::string> open(const AppContext& context, WindowHooks hooks,
                                                           const std::filesystem::path& web_data);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  GtkWindow* gtk_window() const { return GTK_WINDOW(window_); }
  WebKitWebView* web_view() const { return view_; }
  WindowDrops& drops() { return *drops_; }

  // The address of a page of the stored front end.
  static std::string page_uri(const std::string& page);

 private:
  Window() = default;
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent, gpointer);
  static void on_destroy(GtkWidget*, gpointer);

  WindowHooks hooks_;
  GtkWidget* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  WebKitWebContext* web_context_ = nullptr;
  WebKitUserContentManager* content_ = nullptr;
  std::unique_ptr<Bridge> bridge_;
  std::unique_ptr<WindowDrops> drops_;
};

}  // namespace orv::shell
