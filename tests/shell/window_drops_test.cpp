// Files dragged over the real window on a private X display: the page gets
// one page event with exactly the dropped files' paths, and the web view's
// own drop handling still reaches the page's drop zones.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/app_context.h"
#include "shell/window.h"
#include "shell/window_drops.h"

#include "desktop_session.h"

namespace orv::shell {
namespace {

using nlohmann::json;

TEST(LocalPathsOfUris, KeepsOnlyLocalFilesInOrder) {
  const char* uris[] = {
      "file:///tmp/a%20%22quoted%22%20name.pdf",
      "https://example.org/report.pdf",
      "file:///tmp/Caf%C3%A9%20%3C/script%3E%20'x'.xlsx",
      "file://otherhost/tmp/remote.pdf",
      "file://localhost/tmp/local.csv",
      "file:///tmp/%FF-not-text.pdf",
      "mailto:someone@example.org",
      "not a uri",
      nullptr,
  };
  EXPECT_EQ(local_paths_of_uris(uris),
            (std::vector<std::string>{"/tmp/a \"quoted\" name.pdf", "/tmp/Café </script> 'x'.xlsx", "/tmp/local.csv"}));
  EXPECT_TRUE(local_paths_of_uris(nullptr).empty());
}

class WindowDropsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_ = test::desktop_session();
    ASSERT_TRUE(session_->error.empty()) << session_->error;
    auto context = build_context();
    ASSERT_TRUE(context) << context.error();
    // No command is needed here: every call is refused.
    WindowHooks hooks{
        .invoke = [](std::string_view, app::Body, app::Responder respond) {
          respond(app::Answer{false, "\"no commands in this test\""});
        },
        .page_started = [] {},
        .closed = [] {},
    };
    auto window = Window::open(*context, std::move(hooks), session_->sandbox.root() / "webview-drops");
    ASSERT_TRUE(window) << window.error();
    window_ = std::move(*window);
    g_signal_connect(window_->web_view(), "load-changed",
                     G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer loaded) {
                       if (event == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(loaded) = true;
                     }),
                     &loaded_);
    ASSERT_TRUE(test::spin_until([this] { return loaded_; })) << "the page never finished loading";
    // The page records what it is told and what its own drop zone gets.
    EXPECT_EQ(run_js(R"JS(
      window.__drags = [];
      window.__dropped = null;
      window.addEventListener('orvelline:window-drag', (event) => window.__drags.push(event.detail));
      window.__dragovers = 0;
      document.addEventListener('dragover', (event) => {
        window.__dragovers += 1;
        event.preventDefault();
      });
      document.addEventListener('drop', (event) => {
        event.preventDefault();
        window.__dropped = [...event.dataTransfer.types];
      });
      return true;
    )JS"),
              "true");
  }

  void TearDown() override { window_.reset(); }

  std::string run_js(const std::string& body) {
    std::string answer = test::run_page_script(window_->web_view(), body);
    EXPECT_FALSE(answer.empty()) << "script never finished: " << body;
    return answer;
  }

  json drags() { return json::parse(run_js("return window.__drags;")); }

  // Runs xdotool on the display (it moves the real pointer) while this
  // thread keeps running GTK; true when it ran to the end.
  static bool xdotool(std::vector<std::string> args) {
    std::vector<gchar*> argv{const_cast<gchar*>("xdotool")};
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    GPid pid = 0;
    if (!g_spawn_async(nullptr, argv.data(), nullptr,
                       static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD), nullptr, nullptr,
                       &pid, nullptr)) {
      return false;
    }
    struct Exit {
      bool done = false;
      int status = -1;
    } exit;
    g_child_watch_add(pid, [](GPid child, gint status, gpointer data) {
      auto* out = static_cast<Exit*>(data);
      out->status = status;
      out->done = true;
      g_spawn_close_pid(child);
    }, &exit);
    return test::spin_until([&] { return exit.done; }) && g_spawn_check_wait_status(exit.status, nullptr);
  }

  test::DesktopSession* session_ = nullptr;
  std::unique_ptr<Window> window_;
  bool loaded_ = false;
};

TEST_F(WindowDropsTest, ADropGivesThePageExactlyTheFilePaths) {
  const char* uris[] = {
      "file:///tmp/a%20%22quoted%22%20%3C/script%3E.pdf",
      "https://example.org/elsewhere.pdf",
      "file:///tmp/Syarikat%20Ma%C3%BFju%20%E2%80%94%20TB.xlsx",
      nullptr,
  };
  window_->drops().dropped(uris);
  ASSERT_TRUE(test::spin_until([this] { return !drags().empty(); }));
  EXPECT_EQ(drags(), json::parse(R"([{"type": "drop", "paths": ["/tmp/a \"quoted\" </script>.pdf",
                                                                "/tmp/Syarikat Maÿju — TB.xlsx"]}])"));
}

// A real drag from another window of the display, moved by the X server's
// pointer: the page hears it enter, leave and drop with the paths, and the
// web view's own handling still gives the page's drop zone the dropped data.
TEST_F(WindowDropsTest, ARealDragReachesThePageAndTheWebViewsOwnDropZone) {
  namespace fs = std::filesystem;
  const fs::path folder = session_->sandbox.root() / "dragged";
  fs::create_directories(folder);
  const std::vector<std::string> names{"TB \"2024\".xlsx", "Résolution d'été.pdf"};
  std::vector<std::string> uri_texts;
  for (const std::string& name : names) {
    std::ofstream(folder / name) << "content of " << name;
    gchar* uri = g_filename_to_uri((folder / name).c_str(), nullptr, nullptr);
    uri_texts.emplace_back(uri);
    g_free(uri);
  }

  GtkWidget* source = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(source), 100, 100);
  gtk_window_move(GTK_WINDOW(source), 1290, 0);
  GtkWidget* handle = gtk_event_box_new();
  gtk_container_add(GTK_CONTAINER(source), handle);
  GtkTargetEntry uri_list{const_cast<gchar*>("text/uri-list"), 0, 0};
  gtk_drag_source_set(handle, GDK_BUTTON1_MASK, &uri_list, 1, GDK_ACTION_COPY);
  g_signal_connect(handle, "drag-data-get",
                   G_CALLBACK(+[](GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint, gpointer texts) {
                     std::vector<gchar*> uris;
                     for (auto& text : *static_cast<std::vector<std::string>*>(texts)) uris.push_back(text.data());
                     uris.push_back(nullptr);
                     gtk_selection_data_set_uris(data, uris.data());
                   }),
                   &uri_texts);
  gtk_widget_show_all(source);
  ASSERT_TRUE(test::spin_until([&] { return gtk_widget_get_mapped(source); }));

  // The pointer is held over the view until the page has seen the drag
  // there (WebKit answers the drag only after asking the page), then let go.
  ASSERT_TRUE(xdotool({"mousemove", "1340", "50", "sleep", "0.2", "mousedown", "1", "sleep", "0.2", "mousemove",
                       "1320", "60", "sleep", "0.2", "mousemove", "900", "300", "sleep", "0.2", "mousemove", "640",
                       "400"}));
  for (int step = 0; step < 20 && run_js("return window.__dragovers;") == "0"; ++step) {
    ASSERT_TRUE(xdotool({"mousemove_relative", "--", "1", "1", "sleep", "0.3"}));
  }
  ASSERT_TRUE(xdotool({"mousemove_relative", "--", "2", "2", "sleep", "0.3", "mouseup", "1"}));

  const bool dropped = test::spin_until([this] { return run_js("return window.__dropped;") != "null"; }, 20000);
  gtk_widget_destroy(source);
  ASSERT_TRUE(dropped) << "the web view never handed its drop zone the drop; the page heard " << drags().dump();

  const json dropped_types = json::parse(run_js("return window.__dropped;"));
  EXPECT_NE(std::find(dropped_types.begin(), dropped_types.end(), "text/uri-list"), dropped_types.end())
      << dropped_types.dump();
  const json heard = drags();
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.front()["type"], "enter");
  json paths = json::array();
  for (const std::string& name : names) paths.push_back((folder / name).string());
  EXPECT_EQ(heard.back(), (json{{"type", "drop"}, {"paths", paths}}));
  bool left = false;
  for (const json& drag : heard) left = left || drag["type"] == "leave";
  EXPECT_TRUE(left);
}

}  // namespace
}  // namespace orv::shell
