// Two programs on one set of data folders (two windows, or a window beside the
// loopback mode) are ordinary use: SQLite's locking orders their writes, every
// call is answered and the main database stays whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "db/sqlite.h"
#include "support/sql_peek.h"
#include "support/temp_dir.h"

#include "serve_process.h"

namespace orv::shell {
namespace {

using nlohmann::json;

TEST(SharedDataFolders, TwoProgramsWritingTogetherAnswerEveryCallAndKeepTheDatabaseWhole) {
  test::DataSandbox sandbox;
  const auto document = sandbox.root() / "bank-statement.pdf";
  std::ofstream(document) << "%PDF-1.4\nstatement\n";

  constexpr int kCallers = 4;  // two in each program
  constexpr int kRounds = 10;
  std::vector<std::string> failures;
  {
    test::ServeProcess programs[2];
    for (auto& program : programs) ASSERT_NO_FATAL_FAILURE(program.start());
    ASSERT_NO_FATAL_FAILURE(programs[0].create_first_admin());
    std::int64_t user = -1;
    for (auto& program : programs) user = program.sign_in_admin();
    ASSERT_GT(user, 0);

    // In each program one caller's upload runs beside the other's commands,
    // so each program has two connections to auth.db open at once, and both
    // programs write the same file. Every call must answer 200.
    std::mutex failures_lock;
    const auto call = [&](const test::ServeProcess& program, const std::string& name, const json& args) {
      auto [status, answer] = program.command(name, args.dump());
      if (status != 200) {
        std::lock_guard lock(failures_lock);
        failures.push_back(name + " answered " + std::to_string(status) + ": " + answer.dump());
      }
      return answer;
    };
    std::vector<std::thread> callers;
    for (int caller = 0; caller < kCallers; ++caller) {
      callers.emplace_back([&, caller] {
        const auto& program = programs[caller % 2];
        for (int round = 0; round < kRounds; ++round) {
          const auto name = "Caller " + std::to_string(caller) + " client " + std::to_string(round);
          const auto client = call(program, "eng_create_client", {{"req", {{"firmId", 1}, {"name", name}}}});
          if (!client.is_object()) continue;
          const auto id = client["id"].get<std::int64_t>();
          call(program, "sec_governance_add",
               {{"req", {{"clientId", id}, {"recordType", "resolution"}, {"title", name}, {"updatedBy", user}}}});
          call(program, "intake_upload_paths",
               {{"firmId", 1}, {"userId", user}, {"role", "admin"}, {"clientId", id}, {"autoCreateName", nullptr},
                {"sources", {document.string()}}});
        }
      });
    }
    for (auto& caller : callers) caller.join();
  }
  EXPECT_TRUE(failures.empty()) << failures.size() << " failed, the first: " << failures.front();

  auto conn = db::Connection::open_existing((sandbox.auth_dir() / "auth.db").string()).value();
  EXPECT_EQ(test::sql_texts(conn, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
  constexpr int kWritten = kCallers * kRounds;
  EXPECT_EQ(test::sql_int(conn, "SELECT COUNT(*) FROM clients"), kWritten);
  EXPECT_EQ(test::sql_int(conn, "SELECT COUNT(*) FROM governance_records"), kWritten);
  EXPECT_EQ(test::sql_int(conn, "SELECT COUNT(*) FROM documents"), kWritten);
}

}  // namespace
}  // namespace orv::shell
