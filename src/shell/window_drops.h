// Files dragged over the window, told to the page. GTK's drag events on the
// web view become one page event, kWindowDragEvent, whose detail is
// { type: "enter" | "over" | "leave" | "drop", paths: [...] }: on a drop the
// local paths of the dragged text/uri-list. The detail is handed to the page
// as a function argument, never written into script text, so a file name is
// data whatever characters it holds. The web view's own drag handling runs as
// before, so the page's drop zones still get their File objects.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>
#include <string_view>
#include <vector>

namespace orv::shell {

inline constexpr std::string_view kWindowDragEvent = "orvelline:window-drag";

// The local file paths of a URI list, in order. URIs of another scheme or
// host, and paths that are not UTF-8 text, are left out.
std::vector<std::string> local_paths_of_uris(const char* const* uris);

class WindowDrops {
 public:
  explicit WindowDrops(WebKitWebView* view);
  ~WindowDrops();
  WindowDrops(const WindowDrops&) = delete;
  WindowDrops& operator=(const WindowDrops&) = delete;

  // A drop carrying these URIs (the last uri-list the drag delivered).
  void dropped(const char* const* uris);

 private:
  static gboolean on_motion(GtkWidget*, GdkDragContext*, gint, gint, guint, gpointer);
  static void on_leave(GtkWidget*, GdkDragContext*, guint, gpointer);
  static gboolean on_drop(GtkWidget*, GdkDragContext*, gint, gint, guint, gpointer);
  static void on_data_received(GtkWidget*, GdkDragContext*, gint, gint, GtkSelectionData*, guint, guint, gpointer);

  void tell_page(std::string_view type, const std::vector<std::string>& paths);

  WebKitWebView* view_;
  bool inside_ = false;
  // The URIs the current drag offers, as WebKit's own request for the data
  // delivered them while the drag moved over the view.
  std::vector<std::string> offered_uris_;
  bool awaiting_uris_ = false;  // dropped before the URIs came
};

}  // namespace orv::shell
