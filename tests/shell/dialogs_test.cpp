// The native file dialogs, asked from a worker thread as the commands do and
// answered on the window's thread (GTK's own dialog: no portal here).
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <fstream>
#include <optional>
#include <thread>

#include "shell/desktop_dialogs.h"

#include "desktop_session.h"

namespace orv::shell {
namespace {

namespace fs = std::filesystem;

// Each test gets the shared display session, a fresh DesktopDialogs and its own folder; a worker
// thread asks for a dialog while the test thread runs the main loop and answers it.
class DialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_ = test::desktop_session();
    // An empty error means the display and GTK started; otherwise the test stops here rather than
    // waiting on dialogs that cannot appear.
    ASSERT_TRUE(session_->error.empty()) << session_->error;
    // The folder is named after the current test, so files made by one test never appear in
    // another's chooser.
    folder_ = session_->sandbox.root() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(folder_);
  }

  // The open file chooser with this title, once it is on screen.
  GtkFileChooserDialog* wait_for_dialog(const std::string& title) {
    GtkFileChooserDialog* found = nullptr;
    // The toplevel list is searched again on each turn of the loop until a visible chooser with
    // the title exists; after spin_until's timeout found stays nullptr.
    test::spin_until([&] {
      GList* windows = gtk_window_list_toplevels();
      for (GList* w = windows; w; w = w->next) {
        if (GTK_IS_FILE_CHOOSER_DIALOG(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data)) &&
            title == gtk_window_get_title(GTK_WINDOW(w->data))) {
          found = GTK_FILE_CHOOSER_DIALOG(w->data);
        }
      }
      g_list_free(windows);
      return found != nullptr;
    });
    return found;
  }

  // Runs the main loop until the asking thread has its answer.
  void finish(std::thread& asker, const bool& answered) {
    // The asker is blocked inside the dialog call, so the main loop must keep running until it
    // sets answered; joining before that would hang.
    EXPECT_TRUE(test::spin_until([&] { return answered; }));
    asker.join();
  }

  fs::path make_file(const std::string& name) {
    std::ofstream(folder_ / name) << "x";
    return folder_ / name;
  }

  test::DesktopSession* session_ = nullptr;
  DesktopDialogs dialogs_;
  fs::path folder_;
};

// Checks a filter by display name alone, the only field the filters here are expected to use.
bool shows(GtkFileFilter* filter, const char* name) {
  GtkFileFilterInfo info{};
  info.contains = GTK_FILE_FILTER_DISPLAY_NAME;
  info.display_name = name;
  return gtk_file_filter_filter(filter, &info);
}

TEST_F(DialogsTest, PickFileAnswersTheChosenFileWithCaseInsensitiveFilters) {
  const fs::path ledger = make_file("Ledger.XLSX");
  std::optional<fs::path> chosen;
  bool answered = false;
  std::thread asker([&] {
    chosen = dialogs_.pick_file("Choose a ledger", {{"Spreadsheets", {"xlsx", "csv"}}});
    answered = true;
  });
  GtkFileChooserDialog* dialog = wait_for_dialog("Choose a ledger");
  ASSERT_NE(dialog, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  GSList* filters = gtk_file_chooser_list_filters(chooser);
  // A single group passed to pick_file must give exactly one filter in the chooser.
  ASSERT_EQ(g_slist_length(filters), 1u);
  auto* filter = GTK_FILE_FILTER(filters->data);
  g_slist_free(filters);
  EXPECT_STREQ(gtk_file_filter_get_name(filter), "Spreadsheets");
  EXPECT_TRUE(shows(filter, "a.xlsx"));
  // Upper and mixed case extensions match as well as lower case, even though the group lists only
  // "xlsx" and "csv".
  EXPECT_TRUE(shows(filter, "A.XLSX"));
  EXPECT_TRUE(shows(filter, "b.Csv"));
  EXPECT_FALSE(shows(filter, "c.pdf"));
  EXPECT_FALSE(gtk_file_chooser_get_select_multiple(chooser));

  gtk_file_chooser_set_filename(chooser, ledger.c_str());
  // The selection holds once the chooser has loaded the folder.
  EXPECT_TRUE(test::spin_until([&] {
    char* selected = gtk_file_chooser_get_filename(chooser);
    const bool ready = selected && ledger == selected;
    g_free(selected);
    return ready;
  }));
  // ACCEPT stands for the user pressing the confirm button, which is what sends the file back to
  // pick_file.
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  finish(asker, answered);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(*chosen, ledger);
}

TEST_F(DialogsTest, EscapeOrCancelAnswersNothing) {
  // DELETE_EVENT is what closing the window or pressing Escape gives; CANCEL is the button. Each
  // must answer an empty list.
  for (const gint response : {GTK_RESPONSE_DELETE_EVENT, GTK_RESPONSE_CANCEL}) {
    SCOPED_TRACE(response);
    // Starting non-empty proves that pick_files really assigned the empty answer.
    std::vector<fs::path> chosen{"placeholder"};
    bool answered = false;
    std::thread asker([&] {
      chosen = dialogs_.pick_files("Choose documents", {});
      answered = true;
    });
    GtkFileChooserDialog* dialog = wait_for_dialog("Choose documents");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(gtk_file_chooser_get_select_multiple(GTK_FILE_CHOOSER(dialog)));
    gtk_dialog_response(GTK_DIALOG(dialog), response);
    finish(asker, answered);
    EXPECT_TRUE(chosen.empty());
  }
}

TEST_F(DialogsTest, SaveSuggestsTheNameAndAsksBeforeReplacing) {
  std::optional<fs::path> chosen;
  bool answered = false;
  std::thread asker([&] {
    chosen = dialogs_.save_path("Save the report", "report.pdf", {{"PDF", {"pdf"}}});
    answered = true;
  });
  GtkFileChooserDialog* dialog = wait_for_dialog("Save the report");
  ASSERT_NE(dialog, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  EXPECT_EQ(gtk_file_chooser_get_action(chooser), GTK_FILE_CHOOSER_ACTION_SAVE);
  // The save dialog itself must ask before replacing an existing file.
  EXPECT_TRUE(gtk_file_chooser_get_do_overwrite_confirmation(chooser));
  char* name = gtk_file_chooser_get_current_name(chooser);
  EXPECT_STREQ(name, "report.pdf");
  g_free(name);
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
  finish(asker, answered);
  EXPECT_FALSE(chosen);
}

TEST_F(DialogsTest, ClosingReleasesCallersThatStillWait) {
  // Starting with a value proves that close() leads pick_folder to return nothing.
  std::optional<fs::path> chosen = folder_;
  bool answered = false;
  std::thread asker([&] {
    chosen = dialogs_.pick_folder("Choose a folder");
    answered = true;
  });
  ASSERT_NE(wait_for_dialog("Choose a folder"), nullptr);
  // close() runs on the test thread while the asker is still waiting, and it must release that
  // caller.
  dialogs_.close();
  finish(asker, answered);
  EXPECT_FALSE(chosen);
  EXPECT_FALSE(dialogs_.pick_folder("After closing"));  // answers at once
}

}  // namespace
}  // namespace orv::shell
