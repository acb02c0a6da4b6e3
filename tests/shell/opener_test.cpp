// Handing addresses, folders and files to the desktop's default handlers (a
// recorder installed as the default for this test program).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "shell/desktop_opener.h"

#include "desktop_session.h"

namespace orv::shell {
namespace {

namespace fs = std::filesystem;

class OpenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_ = test::desktop_session();
    ASSERT_TRUE(session_->error.empty()) << session_->error;
    fs::remove(session_->opened_log());
  }

  // The next address the recorder was started with.
  std::string next_opened() {
    std::string line;
    test::spin_until([&] {
      std::ifstream log(session_->opened_log());
      for (size_t i = 0; i <= seen_ && std::getline(log, line); ++i) {
        if (i == seen_) {
          ++seen_;
          return true;
        }
      }
      line.clear();
      return false;
    });
    return line;
  }

  test::DesktopSession* session_ = nullptr;
  DesktopOpener opener_;
  size_t seen_ = 0;
};

TEST_F(OpenerTest, OpensAddressesAndFilesWithTheDefaultHandler) {
  ASSERT_TRUE(opener_.open_url("https://example.org/guide?x=1"));
  EXPECT_EQ(next_opened(), "https://example.org/guide?x=1");
  ASSERT_TRUE(opener_.open_url("mailto:office@example.org"));
  EXPECT_EQ(next_opened(), "mailto:office@example.org");

  const fs::path report = session_->sandbox.root() / "saved report.txt";
  std::ofstream(report) << "figures";
  ASSERT_TRUE(opener_.open_path(report));
  EXPECT_EQ(next_opened(), report.string());  // handlers are given local files as paths
}

TEST_F(OpenerTest, RevealOpensTheFolderWhenNoFileManagerAnswers) {
  const fs::path folder = session_->sandbox.root() / "exports";
  fs::create_directories(folder);
  std::ofstream(folder / "audit.pdf") << "%PDF";
  ASSERT_TRUE(opener_.reveal_item(folder / "audit.pdf"));
  EXPECT_EQ(next_opened(), folder.string());
}

TEST_F(OpenerTest, FailuresComeBackAsTextNotAsSuccess) {
  // No handler for this kind of address at all.
  auto unknown = opener_.open_url("x-orvelline-unhandled:1");
  ASSERT_FALSE(unknown);
  EXPECT_TRUE(unknown.error().starts_with("failed to open x-orvelline-unhandled:1: ")) << unknown.error();
  auto missing = opener_.reveal_item(session_->sandbox.root() / "no-such-file.pdf");
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().find("no such file or folder"), std::string::npos) << missing.error();
}

}  // namespace
}  // namespace orv::shell
