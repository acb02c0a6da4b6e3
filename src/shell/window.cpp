#include "shell/window.h"

#include "platform/private_files.h"
#include "shell/rendering_mode.h"
#include "shell/uri_scheme.h"

namespace orv::shell {
namespace {

// Where the web view may go: the stored front end, and the in-page kinds of
// address that downloads and blank frames use. Any other address would put a
// foreign page next to the command bridge, so it is refused.
bool may_navigate(std::string_view uri) {
  const std::string origin = std::string(kOrigin) + "/";
  return uri.starts_with(origin) || uri.starts_with("blob:") || uri.starts_with("data:") ||
         uri == "about:blank";
}

}  // namespace

std::string Window::page_uri(const std::string& page) { return std::string(kOrigin) + "/" + page; }

Result<std::unique_ptr<Window>, std::string> Window::open(const AppContext& context, WindowHooks hooks,
                                                          const std::filesystem::path& web_data) {
  // Made private before WebKit sees them: it would make them (and the
  // application folder above) readable by every account. What it keeps
  // there (the page's storage with its error log) stays this account's.
  const auto data_folder = web_data / "data";
  const auto cache_folder = web_data / "cache";
  for (const auto& folder : {data_folder, cache_folder}) {
    if (auto ec = platform::create_private_folders(folder)) {
      return unexpected("the web view's folder " + folder.string() + " could not be made: " + ec.message());
    }
  }

  std::unique_ptr<Window> self(new Window());
  self->hooks_ = std::move(hooks);

  WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
      "base-data-directory", data_folder.c_str(), "base-cache-directory", cache_folder.c_str(), nullptr);
  self->web_context_ = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  if (!self->web_context_) return unexpected(std::string("the web view's context could not be created"));
  register_asset_scheme(self->web_context_);

  self->content_ = webkit_user_content_manager_new();
  self->bridge_ = std::make_unique<Bridge>(self->content_, self->hooks_.invoke);

  WebKitSettings* settings = rendering_settings();
  self->view_ = WEBKIT_WEB_VIEW(g_object_ref_sink(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context",
                                                               self->web_context_, "user-content-manager",
                                                               self->content_, "settings", settings, nullptr)));
  g_object_unref(settings);
  if (!self->view_) return unexpected(std::string("the web view could not be created"));
  g_signal_connect(self->view_, "decide-policy", G_CALLBACK(on_decide_policy), self.get());
  g_signal_connect(self->view_, "load-changed", G_CALLBACK(on_load_changed), self.get());
  self->drops_ = std::make_unique<WindowDrops>(self->view_);

  self->window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  if (!self->window_) return unexpected(std::string("the window could not be created"));
  g_object_ref_sink(self->window_);
  GtkWindow* window = GTK_WINDOW(self->window_);
  gtk_window_set_title(window, context.window.title.c_str());
  gtk_window_set_role(window, context.window.label.c_str());
  gtk_window_set_default_size(window, context.window.width, context.window.height);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(self->view_));
  g_signal_connect(self->window_, "destroy", G_CALLBACK(on_destroy), self.get());
  // The page starts loading (WebKit's processes starting) while the window
  // is being shown.
  webkit_web_view_load_uri(self->view_, page_uri(context.window.page).c_str());
  gtk_widget_show_all(self->window_);
  return self;
}

Window::~Window() {
  if (window_) {
    g_signal_handlers_disconnect_by_data(window_, this);
    gtk_widget_destroy(window_);
    g_object_unref(window_);
  }
  if (view_) {
    g_signal_handlers_disconnect_by_data(view_, this);
    g_object_unref(view_);
  }
  drops_.reset();
  bridge_.reset();
  if (content_) g_object_unref(content_);
  if (web_context_) g_object_unref(web_context_);
}

gboolean Window::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                  gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    // The program has one window; outside links reach the desktop through
    // the page's link-click handling instead.
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (uri && may_navigate(uri)) return FALSE;
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

void Window::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  if (event != WEBKIT_LOAD_STARTED) return;
  auto* window = static_cast<Window*>(self);
  window->bridge_->start_page();
  if (window->hooks_.page_started) window->hooks_.page_started();
}

void Window::on_destroy(GtkWidget*, gpointer self) {
  auto* window = static_cast<Window*>(self);
  if (window->hooks_.closed) window->hooks_.closed();
}

}  // namespace orv::shell
