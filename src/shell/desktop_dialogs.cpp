/*
 * Shows GTK native file choosers for the program's dialog requests. On the window's thread, show
 * runs the chooser modally and returns its paths. From any other thread it queues a Request in
 * pending_, posts the chooser to the window's thread and blocks on the request's future until the
 * response handler calls finish. finish and close both mark requests finished under mutex_, so
 * each promise is set exactly once. close answers every waiting request with an empty list and
 * makes later calls return empty at once.
 */
#include "shell/desktop_dialogs.h"

#include <algorithm>
#include <cctype>
#include <future>

#include "shell/main_thread.h"

namespace orv::shell {

namespace fs = std::filesystem;

struct DesktopDialogs::Request {
  std::promise<std::vector<fs::path>> answer;
  bool finished = false;  // guarded by DesktopDialogs::mutex_
};

namespace {

// GTK's patterns are case-sensitive: "pdf" becomes "*.[pP][dD][fF]".
std::string any_case_pattern(const std::string& extension) {
  // The bare "*" stays as it is, so that filter matches every file.
  if (extension == "*") return "*";
  std::string pattern = "*.";
  // Non-letters such as digits and dots are copied unchanged: "tar.gz" becomes
  // "*.[tT][aA][rR].[gG][zZ]".
  for (unsigned char c : extension) {
    if (std::isalpha(c)) {
      pattern += '[';
      pattern += static_cast<char>(std::tolower(c));
      pattern += static_cast<char>(std::toupper(c));
      pattern += ']';
    } else {
      pattern += static_cast<char>(c);
    }
  }
  return pattern;
}

GtkFileChooserNative* make_chooser(const DesktopDialogs::Spec& spec, GtkWindow* parent) {
  const char* accept = spec.action == GTK_FILE_CHOOSER_ACTION_SAVE            ? "_Save"
                       : spec.action == GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER ? "_Select"
                                                                              : "_Open";
  GtkFileChooserNative* chooser =
      gtk_file_chooser_native_new(spec.title.c_str(), parent, spec.action, accept, "_Cancel");
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
  GtkFileChooser* files = GTK_FILE_CHOOSER(chooser);
  gtk_file_chooser_set_select_multiple(files, spec.multiple);
  for (const auto& filter : spec.filters) {
    GtkFileFilter* gtk_filter = gtk_file_filter_new();
    gtk_file_filter_set_name(gtk_filter, filter.name.c_str());
    for (const auto& extension : filter.extensions) {
      if (!extension.empty()) gtk_file_filter_add_pattern(gtk_filter, any_case_pattern(extension).c_str());
    }
    gtk_file_chooser_add_filter(files, gtk_filter);  // takes the floating reference
  }
  if (spec.action == GTK_FILE_CHOOSER_ACTION_SAVE) {
    // Saving asks before replacing an existing file; the suggested name only fills the name box
    // beforehand.
    gtk_file_chooser_set_do_overwrite_confirmation(files, TRUE);
    if (!spec.suggested_name.empty()) gtk_file_chooser_set_current_name(files, spec.suggested_name.c_str());
  }
  return chooser;
}

std::vector<fs::path> chosen(GtkFileChooserNative* chooser, gint response) {
  std::vector<fs::path> paths;
  // Any response other than accept, including closing the chooser, yields an empty list.
  if (response != GTK_RESPONSE_ACCEPT) return paths;  // Escape answers DELETE_EVENT, not CANCEL
  GSList* names = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(chooser));
  for (GSList* item = names; item; item = item->next) {
    paths.emplace_back(static_cast<char*>(item->data));
    g_free(item->data);
  }
  g_slist_free(names);
  return paths;
}

std::optional<fs::path> first(std::vector<fs::path> paths) {
  if (paths.empty()) return std::nullopt;
  return std::move(paths.front());
}

}  // namespace

DesktopDialogs::~DesktopDialogs() { close(); }

void DesktopDialogs::close() {
  std::vector<std::shared_ptr<Request>> waiting;
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    waiting.swap(pending_);
    // Marking them finished under the lock stops a late chooser response from setting the same
    // promise again in finish.
    for (auto& request : waiting) request->finished = true;
  }
  for (auto& request : waiting) request->answer.set_value({});
}

void DesktopDialogs::finish(const std::shared_ptr<Request>& request, std::vector<fs::path> paths) {
  {
    std::lock_guard lock(mutex_);
    // A request already answered by close is left alone, because calling set_value a second time
    // on a promise throws.
    if (request->finished) return;
    request->finished = true;
    std::erase(pending_, request);
  }
  request->answer.set_value(std::move(paths));
}

std::vector<fs::path> DesktopDialogs::show(Spec spec) {
  // On the window's thread the chooser runs its own loop until it is answered; waiting on a future
  // here would stall the loop that has to show it.
  if (on_main_thread()) {
    GtkFileChooserNative* chooser = make_chooser(spec, parent_);
    const gint response = gtk_native_dialog_run(GTK_NATIVE_DIALOG(chooser));
    auto paths = chosen(chooser, response);
    g_object_unref(chooser);
    return paths;
  }

  auto request = std::make_shared<Request>();
  auto answer = request->answer.get_future();
  {
    std::lock_guard lock(mutex_);
    if (closed_) return {};
    pending_.push_back(request);
  }
  struct Shown {
    DesktopDialogs* dialogs;
    std::shared_ptr<Request> request;
  };
  // The chooser is built on the window's thread. The Shown record carries this object and the
  // request to the response handler, and the closure's destroy notify deletes it.
  const bool posted = post_to_main([this, request, spec = std::move(spec)] {
    GtkFileChooserNative* chooser = make_chooser(spec, parent_);
    g_signal_connect_data(
        chooser, "response",
        G_CALLBACK(+[](GtkNativeDialog* dialog, gint response, gpointer data) {
          auto* shown = static_cast<Shown*>(data);
          shown->dialogs->finish(shown->request, chosen(GTK_FILE_CHOOSER_NATIVE(dialog), response));
          // The reference from make_chooser is dropped once the chooser has answered.
          g_object_unref(dialog);
        }),
        new Shown{this, request}, [](gpointer data, GClosure*) { delete static_cast<Shown*>(data); },
        G_CONNECT_DEFAULT);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
  });
  // When the task could not be posted, the request is answered empty, so answer.get below does not
  // wait forever.
  if (!posted) finish(request, {});
  return answer.get();
}

std::optional<fs::path> DesktopDialogs::pick_file(const std::string& title,
                                                  const std::vector<app::FileFilter>& filters) {
  return first(show({GTK_FILE_CHOOSER_ACTION_OPEN, title, filters, false, {}}));
}

std::vector<fs::path> DesktopDialogs::pick_files(const std::string& title,
                                                 const std::vector<app::FileFilter>& filters) {
  return show({GTK_FILE_CHOOSER_ACTION_OPEN, title, filters, true, {}});
}

std::optional<fs::path> DesktopDialogs::pick_folder(const std::string& title) {
  return first(show({GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, title, {}, false, {}}));
}

std::optional<fs::path> DesktopDialogs::save_path(const std::string& title, const std::string& suggested_name,
                                                  const std::vector<app::FileFilter>& filters) {
  return first(show({GTK_FILE_CHOOSER_ACTION_SAVE, title, filters, false, suggested_name}));
}

}  // namespace orv::shell
