// The engagement practice with what the intake tests look at: document rows
// of a given type, the first password of client logins, and the audit trail.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engagements/engagement_fixture.h"
#include "support/sql_peek.h"

namespace orv::test {

class IntakeTest : public EngagementTest {
 protected:
  static constexpr std::string_view kInitialPassword = "first-Login-7";

  // A document row of the given type (none: a row without a type).
  void add_document_row(std::int64_t client, std::optional<std::string> type) {
    auto conn = raw_db();
    auto inserted = db::execute(conn,
                                "INSERT INTO documents (client_id, file_name, file_kind, doc_type) "
                                "VALUES (?1, 'f.pdf', 'pdf', ?2)",
                                client, type);
    ASSERT_TRUE(inserted) << inserted.error().message;
  }
  void add_one_of_each(std::int64_t client) {
    for (const char* type : {"financial_statements", "ssm_annual_return", "tax_filings", "payroll", "governance_docs"}) {
      add_document_row(client, type);
    }
  }

  void set_initial_password() {
    ok_call("settings_set", {{"key", "client.initial_password"}, {"value", kInitialPassword}});
  }

  // "action|detail" of the client's audit rows, oldest first.
  std::vector<std::string> audit_of(std::int64_t client) {
    auto conn = raw_db();
    return sql_texts(conn, "SELECT action || '|' || COALESCE(detail, '') FROM audit_trails WHERE client_id = " +
                               std::to_string(client) + " ORDER BY id");
  }
  std::string client_status(std::int64_t client) {
    auto conn = raw_db();
    auto rows = sql_texts(conn, "SELECT status FROM clients WHERE id = " + std::to_string(client));
    return rows.empty() ? std::string() : rows.front();
  }
  std::int64_t count(const std::string& sql) {
    auto conn = raw_db();
    return sql_int(conn, sql);
  }
};

}  // namespace orv::test
