// The least a WebKitGTK program can be: one 1280x800 GTK window, one web view
// (in the program's rendering mode), a custom scheme serving one small page,
// and one message handler with reply that answers a greeting. bench/startup
// runs it beside the program and reports both; on its own it prints the same
// figures (see bench/startup_child.h for what it prints).
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

#include "shell/rendering_mode.h"
#include "startup_child.h"

namespace {

constexpr const char* kPage =
    "<!doctype html><html><head><meta charset=utf-8><title>Bare page</title></head>"
    "<body><p>A bare page.</p></body></html>";

void serve_page(WebKitURISchemeRequest* request, gpointer) {
  GInputStream* stream = g_memory_input_stream_new_from_data(kPage, -1, nullptr);
  webkit_uri_scheme_request_finish(request, stream, -1, "text/html");
  g_object_unref(stream);
}

gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer data) {
  auto* child = static_cast<bench::StartupChild*>(data);
  child->message_arrived();
  JSCValue* name = jsc_value_object_get_property(message, "name");
  char* text = jsc_value_to_string(name);
  const std::string greeting = std::string("Hello, ") + text + "! You've been greeted from C++!";
  g_free(text);
  g_object_unref(name);
  JSCValue* answer = jsc_value_new_string(jsc_value_get_context(message), greeting.c_str());
  webkit_script_message_reply_return_value(reply, answer);
  g_object_unref(answer);
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  bench::StartupChild child;
  if (!gtk_init_check(&argc, &argv)) return child.fail("no display");

  WebKitWebContext* context = webkit_web_context_new_ephemeral();
  webkit_web_context_register_uri_scheme(context, "bare", serve_page, nullptr, nullptr);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  g_signal_connect(content, "script-message-with-reply-received::bare", G_CALLBACK(on_message), &child);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "bare", nullptr);
  WebKitSettings* settings = orv::shell::rendering_settings();
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                            content, "settings", settings, nullptr));
  g_object_unref(settings);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  gtk_widget_show_all(window);
  webkit_web_view_load_uri(view, "bare://localhost/index.html");

  const int status = child.run(view, "(name) => window.webkit.messageHandlers.bare.postMessage({name})");
  gtk_widget_destroy(window);
  g_object_unref(content);
  g_object_unref(context);
  return status;
}
