// The portal's tests: a practice made through the real dispatcher in a fresh
// data folder (the admin signed in), with scripted file dialogs and a fixed
// today, and helpers to call commands and look into auth.db.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/dispatcher.h"
#include "app/scripted_dialogs.h"
#include "db/sqlite.h"
#include "modules/auth/auth_db.h"
#include "support/dispatch_call.h"
#include "support/practice.h"
#include "support/sql_peek.h"
#include "support/temp_dir.h"

namespace orv::test {

class ClientPortalTest : public testing::Test {
 protected:
  static constexpr Date kToday{std::chrono::year{2026}, std::chrono::month{1}, std::chrono::day{15}};

  nlohmann::json ok_call(std::string_view command, const nlohmann::json& body) {
    auto answer = call(dispatcher_, command, body.dump());
    EXPECT_TRUE(answer.ok) << command << ": " << answer.json;
    return answer.ok ? nlohmann::json::parse(answer.json) : nlohmann::json();
  }
  app::Answer try_call(std::string_view command, const nlohmann::json& body) {
    return call(dispatcher_, command, body.dump());
  }

  std::int64_t new_client(std::int64_t firm, std::string_view name, nlohmann::json extra = nlohmann::json::object()) {
    extra["firmId"] = firm;
    extra["name"] = name;
    auto client = ok_call("eng_create_client", {{"req", extra}});
    return client.is_object() ? client.at("id").get<std::int64_t>() : 0;
  }

  db::Connection raw_db() {
    auto conn = db::Connection::open(auth::auth_db_path().string());
    EXPECT_TRUE(conn);
    return std::move(*conn);
  }
  std::int64_t count(const std::string& sql) {
    auto conn = raw_db();
    return sql_int(conn, sql);
  }
  // "action|detail" of the client's audit rows, oldest first.
  std::vector<std::string> audit_of(std::int64_t client) {
    auto conn = raw_db();
    return sql_texts(conn, "SELECT action || '|' || COALESCE(detail, '') FROM audit_trails WHERE client_id = " +
                               std::to_string(client) + " ORDER BY id");
  }
  // "type|recipient|subject|status|detail" of the client's e-mail log, oldest first.
  std::vector<std::string> mail_log_of(std::int64_t client) {
    auto conn = raw_db();
    return sql_texts(conn,
                     "SELECT email_type || '|' || COALESCE(recipient, '<none>') || '|' || subject || '|' || status "
                     "|| '|' || COALESCE(detail, '<none>') FROM email_logs WHERE client_id = " +
                         std::to_string(client) + " ORDER BY id");
  }

  DataSandbox sandbox_;
  app::ScriptedDialogs dialogs_;
  app::Dispatcher dispatcher_{app::Services{.dialogs = &dialogs_, .today = [] { return kToday; }}};
  Practice practice_ = make_practice(dispatcher_);
};

}  // namespace orv::test
