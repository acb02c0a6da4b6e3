// The engagement practice with what the review tests look at: clients of a
// given entity type, document rows of a given type and text, deadlines, and
// the calls of the accountant's review commands.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engagements/engagement_fixture.h"
#include "support/sql_peek.h"

namespace orv::test {

// This is the error text expected when a command looks up a client id that has no row.
inline constexpr std::string_view kNoClient = "sqlite error: Query returned no rows";

class ReviewTest : public EngagementTest {
 protected:
  // Every review test acts as the accountant user, which me() returns for the userId fields.
  void SetUp() override { sign_in_as(dispatcher_, "accountant"); }

  // A firm of 0 means the practice's alpha firm. A counter keeps client names unique. With no
  // entity type, the key is left out of the request. A reply that is not an object yields id 0.
  std::int64_t client_of_type(std::optional<std::string> entity_type, std::int64_t firm = 0) {
    nlohmann::json req = {{"firmId", firm == 0 ? practice_.alpha : firm},
                          {"name", "Client " + std::to_string(++clients_made_)}};
    if (entity_type) req["entityType"] = *entity_type;
    auto client = ok_call("eng_create_client", {{"req", req}});
    return client.is_object() ? client.at("id").get<std::int64_t>() : 0;
  }

  // A document row; its category follows the intake's rule for the type.
  void add_document(std::int64_t client, std::optional<std::string> type, std::optional<std::string> ocr = {}) {
    // The row is written straight to the database, bypassing the intake commands, so tests can set
    // any type and OCR text.
    auto conn = raw_db();
    // The category mirrors the intake rule: none without a type, governance for ssm_annual_return
    // and governance_docs, and financials for every other type.
    const std::optional<std::string> category =
        !type                            ? std::nullopt
        : *type == "ssm_annual_return" || *type == "governance_docs" ? std::optional<std::string>("governance")
                                                                      : std::optional<std::string>("financials");
    auto inserted = db::execute(conn,
                                "INSERT INTO documents (client_id, file_name, file_kind, doc_type, category, ocr_text) "
                                "VALUES (?1, 'f.pdf', 'pdf', ?2, ?3, ?4)",
                                client, type, category, ocr);
    // An ASSERT here returns only from this helper; the calling test keeps running after the
    // failure is recorded.
    ASSERT_TRUE(inserted) << inserted.error().message;
  }
  void add_types(std::int64_t client, const std::vector<std::string>& types) {
    for (const auto& type : types) add_document(client, type);
  }
  // The SQL is built by concatenation, so type and due must be plain literals without quotes. The
  // deadline's status is not set here.
  void add_deadline(std::int64_t client, std::string_view type, std::string_view due) {
    auto conn = raw_db();
    sql_exec(conn, "INSERT INTO filing_deadlines (client_id, filing_type, due_date) VALUES (" + std::to_string(client) +
                       ", '" + std::string(type) + "', '" + std::string(due) + "')");
  }

  std::int64_t me() const { return practice_.accountant; }

  // preview and situation use ok_call, while the commands below use try_call and return the
  // Answer, so tests can check refusals.
  nlohmann::json preview(std::int64_t client) { return ok_call("acc_preview", {{"clientId", client}}); }
  nlohmann::json situation(std::int64_t client) { return ok_call("sit_preview", {{"clientId", client}}); }
  // clientId and userId always overwrite any values the caller put in fields. An empty
  // itemOverrides object is added only when the caller gave none.
  app::Answer save_review(std::int64_t client, nlohmann::json fields) {
    fields["clientId"] = client;
    fields["userId"] = me();
    if (!fields.contains("itemOverrides")) fields["itemOverrides"] = nlohmann::json::object();
    return try_call("acc_save_review", {{"req", fields}});
  }
  app::Answer release(std::int64_t client) { return try_call("acc_release", {{"clientId", client}, {"userId", me()}}); }
  app::Answer stamp(std::string_view command, std::int64_t client) {
    return try_call(command, {{"clientId", client}, {"userId", me()}});
  }
  app::Answer save_figures(std::int64_t client, const nlohmann::json& figures) {
    return try_call("sit_save_figures", {{"req", {{"clientId", client}, {"figures", figures}, {"userId", me()}}}});
  }

  // Statuses come back in the preview's item order, matching the checklist order.
  std::vector<std::string> statuses(const nlohmann::json& preview) {
    std::vector<std::string> out;
    for (const auto& item : preview.at("items")) out.push_back(item.at("status").get<std::string>());
    return out;
  }
  // "action|role|detail" of the client's audit rows, oldest first.
  std::vector<std::string> audit_of(std::int64_t client) {
    auto conn = raw_db();
    // COALESCE turns a null role or detail into an empty field, so every row has exactly two
    // separators.
    return sql_texts(conn, "SELECT action || '|' || COALESCE(role, '') || '|' || COALESCE(detail, '') FROM "
                           "audit_trails WHERE client_id = " +
                               std::to_string(client) + " ORDER BY id");
  }
  // Only the first row is returned, or the marker "(no row)" when the query finds nothing.
  std::string sql_text(const std::string& sql) {
    auto conn = raw_db();
    auto rows = sql_texts(conn, sql);
    return rows.empty() ? std::string("(no row)") : rows.front();
  }

  // This counter feeds client_of_type's generated names.
  int clients_made_ = 0;
};

// These are the five intake document types; adding all of them gives a client a document of every
// type.
inline const std::vector<std::string> kAllTypes = {"financial_statements", "ssm_annual_return", "tax_filings",
                                                   "payroll", "governance_docs"};

}  // namespace orv::test
