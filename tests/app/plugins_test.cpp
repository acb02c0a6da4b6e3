// The plugin commands the page may call, and the refusal of every other one.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/dispatcher.h"
#include "support/dispatch_call.h"
#include "support/practice.h"
#include "support/recording_opener.h"
#include "support/temp_dir.h"

namespace orv::app {
namespace {

using test::call;
using test::err;
using test::ok;

// The opener only records what it is handed, so the lists checked at the end show which calls got
// past the address check.
TEST(OpenerPlugin, OpensWebMailAndPhoneAddressesOnly) {
  test::DataSandbox sandbox;
  test::RecordingOpener opener;
  Dispatcher dispatcher(Services{.opener = &opener});
  test::make_practice(dispatcher);
  for (const char* url : {"https://example.org/a?b=c", "http://example.org", "mailto:a@example.org", "tel:+60312345678"}) {
    EXPECT_EQ(call(dispatcher, "plugin:opener|open_url", nlohmann::json{{"url", url}}.dump()), ok("null")) << url;
  }
  // The scheme check is case-sensitive ("HTTPS" is refused), and an empty address is refused too,
  // with nothing after "not ".
  for (const char* url : {"file:///etc/passwd", "ftp://example.org", "javascript:alert(1)", "HTTPS://example.org",
                          "/usr/bin/xterm", ""}) {
    EXPECT_EQ(call(dispatcher, "plugin:opener|open_url", nlohmann::json{{"url", url}}.dump()),
              err(std::string("only http, https, mailto and tel addresses may be opened, not ") + url))
        << url;
  }
  // Without a url key, the argument reading refuses first, naming the key and the command, so the
  // scheme check never runs.
  EXPECT_EQ(call(dispatcher, "plugin:opener|open_url", "{}"),
            err("invalid args `url` for command `plugin:opener|open_url`: "
                "command plugin:opener|open_url missing required key url"));
  // reveal_item_in_dir takes a path rather than an address, so the scheme rule does not apply to
  // it here.
  EXPECT_EQ(call(dispatcher, "plugin:opener|reveal_item_in_dir", R"({"path":"/tmp/report.pdf"})"), ok("null"));
  // Exactly the four accepted addresses reached the opener, in call order; none of the refused
  // ones did.
  EXPECT_EQ(opener.urls(), (std::vector<std::string>{"https://example.org/a?b=c", "http://example.org",
                                                     "mailto:a@example.org", "tel:+60312345678"}));
  EXPECT_EQ(opener.revealed(), std::vector<std::filesystem::path>{"/tmp/report.pdf"});
}

// No opener in Services: the call answers this error instead of reaching a desktop. The practice
// set-up leaves a user signed in, as the first test's successes show, so the refusal here is not
// about sign-in.
TEST(OpenerPlugin, WithoutADesktopAnswersAnError) {
  test::DataSandbox sandbox;
  Dispatcher dispatcher(Services{});
  test::make_practice(dispatcher);
  EXPECT_EQ(call(dispatcher, "plugin:opener|open_url", R"({"url":"https://example.org"})"),
            err("there is no desktop to open this on"));
}

// Signed out, the opener hands nothing to the desktop: not a link, not the
// main database to reveal, not a file saved earlier in the process.
TEST(OpenerPlugin, ServesOnlyASignedInUser) {
  test::DataSandbox sandbox;
  test::RecordingOpener opener;
  Dispatcher dispatcher(Services{.opener = &opener});
  test::make_practice(dispatcher);
  // save_error_log answers the saved file's path as a JSON string, which is used below as
  // open_path's path.
  const auto log = call(dispatcher, "save_error_log", R"({"payload":"{}"})");
  ASSERT_TRUE(log.ok) << log.json;
  dispatcher.sign_out();

  const nlohmann::json auth_db = (sandbox.auth_dir() / "auth.db").string();
  const std::pair<const char*, nlohmann::json> calls[] = {
      {"plugin:opener|open_url", {{"url", "https://example.org"}}},
      {"plugin:opener|reveal_item_in_dir", {{"path", auth_db}}},
      {"plugin:opener|open_path", {{"path", nlohmann::json::parse(log.json)}, {"with", nullptr}}},
  };
  // Every opener command checks sign-in before its arguments, so all three get the same refusal.
  for (const auto& [command, args] : calls) {
    EXPECT_EQ(call(dispatcher, command, args.dump()), err("sign in first")) << command;
  }
  EXPECT_TRUE(opener.urls().empty());
  EXPECT_TRUE(opener.revealed().empty());
  EXPECT_TRUE(opener.opened().empty());
}

// The ACL matches the whole name exactly: a trailing space, different case, a bare prefix or a
// missing command part is refused, and the refusal quotes the name as sent. The body carries both
// keys, so the refusal cannot come from a missing argument.
TEST(PluginCommands, NotGrantedAreRefusedWithTheWholeName) {
  test::DataSandbox sandbox;
  test::RecordingOpener opener;
  Dispatcher dispatcher(Services{.opener = &opener});
  for (const char* name : {"plugin:dialog|message", "plugin:dialog|confirm", "plugin:fs|read_file",
                           "plugin:opener|open_url ", "plugin:opener|OPEN_URL", "plugin:", "plugin:opener"}) {
    EXPECT_EQ(call(dispatcher, name, R"({"message":"hi","url":"https://example.org"})"),
              err(std::string("Command ") + name + " not allowed by ACL"))
        << name;
  }
  EXPECT_TRUE(opener.urls().empty());
}

}  // namespace
}  // namespace orv::app
