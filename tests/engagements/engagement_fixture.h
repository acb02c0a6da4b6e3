// A practice made through the real dispatcher in a fresh data folder (the
// admin signed in), with helpers to call commands and look into auth.db.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/dispatcher.h"
#include "db/sqlite.h"
#include "modules/auth/auth_db.h"
#include "support/dispatch_call.h"
#include "support/practice.h"
#include "support/temp_dir.h"

namespace orv::test {

class EngagementTest : public testing::Test {
 protected:
  // The answer of a call that must succeed, parsed.
  nlohmann::json ok_call(std::string_view command, const nlohmann::json& body) {
    auto answer = call(dispatcher_, command, body.dump());
    EXPECT_TRUE(answer.ok) << command << ": " << answer.json;
    return answer.ok ? nlohmann::json::parse(answer.json) : nlohmann::json();
  }
  app::Answer try_call(std::string_view command, const nlohmann::json& body) {
    return call(dispatcher_, command, body.dump());
  }

  std::int64_t new_client(std::int64_t firm, std::string_view name) {
    auto client = ok_call("eng_create_client", {{"req", {{"firmId", firm}, {"name", name}}}});
    return client.is_object() ? client.at("id").get<std::int64_t>() : 0;
  }

  // A connection of the test's own to the main database.
  db::Connection raw_db() {
    auto conn = db::Connection::open(auth::auth_db_path().string());
    EXPECT_TRUE(conn);
    return std::move(*conn);
  }

  DataSandbox sandbox_;
  app::Dispatcher dispatcher_{app::Services{}};
  Practice practice_ = make_practice(dispatcher_);
};

}  // namespace orv::test
