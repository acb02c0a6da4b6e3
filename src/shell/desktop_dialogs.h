// The native file dialogs (GtkFileChooserNative: the desktop portal where
// there is one, GTK's own dialog otherwise). Called from worker threads, the
// dialog runs on the window's thread while the caller waits; called on the
// window's thread, it runs modally there.
#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <mutex>
#include <vector>

#include "app/dialogs.h"

namespace orv::shell {

class DesktopDialogs final : public app::Dialogs {
 public:
  DesktopDialogs() = default;
  ~DesktopDialogs() override;
  DesktopDialogs(const DesktopDialogs&) = delete;
  DesktopDialogs& operator=(const DesktopDialogs&) = delete;

  // The window the dialogs belong to (set once it exists).
  void set_parent(GtkWindow* parent) { parent_ = parent; }

  // The event loop has ended: every waiting caller gets "cancelled", and so
  // does every later one.
  void close();

  std::optional<std::filesystem::path> pick_file(const std::string& title,
                                                 const std::vector<app::FileFilter>& filters) override;
  std::vector<std::filesystem::path> pick_files(const std::string& title,
                                                const std::vector<app::FileFilter>& filters) override;
  std::optional<std::filesystem::path> pick_folder(const std::string& title) override;
  std::optional<std::filesystem::path> save_path(const std::string& title, const std::string& suggested_name,
                                                 const std::vector<app::FileFilter>& filters) override;

  struct Request;
  struct Spec {
    GtkFileChooserAction action;
    std::string title;
    std::vector<app::FileFilter> filters;
    bool multiple = false;
    std::string suggested_name;
  };

 private:
  std::vector<std::filesystem::path> show(Spec spec);
  void finish(const std::shared_ptr<Request>& request, std::vector<std::filesystem::path> paths);

  GtkWindow* parent_ = nullptr;
  std::mutex mutex_;
  bool closed_ = false;
  std::vector<std::shared_ptr<Request>> pending_;
};

}  // namespace orv::shell
