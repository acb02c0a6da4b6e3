/*
 * Fills the database with a fixed demonstration practice through one connection, in dependency
 * order: firms, users, the staff's firm roles, clients, their document records, and the link and
 * deadlines of one client. Most steps insert with a conflict clause and then read the id back by
 * the row's natural key, so a rerun finds existing rows instead of failing. The id vectors keep
 * the order of kDemoFirms and demo_clients(), which lets the firm and kLinkedClient indexes point
 * into them. Nothing runs in a transaction, so a failure keeps the rows already written.
 */
#include "modules/auth/demo_seed.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modules/auth/auth_db.h"
#include "modules/auth/password.h"
#include "modules/auth/settings.h"
#include "modules/intake/classify.h"

namespace orv::auth {
namespace {

// Index 0 holds the staff users and the first two clients. Index 1 holds the client user and the
// last two clients. The firm fields below are indexes into this array.
constexpr std::array<std::string_view, 2> kDemoFirms = {"Trial Audit Firm", "Example Advisory Sdn Bhd"};

// Picks which of the two stored demo passwords a user's hash is made from; only the admin user
// uses Admin.
enum class DemoPassword { Admin, User };

struct DemoUser {
  std::string_view username;
  std::string_view display_name;
  std::string_view role;
  std::size_t firm;  // index into kDemoFirms
  DemoPassword password;
};

constexpr std::array<DemoUser, 5> kDemoUsers = {{
    {"admin", "System Admin", "admin", 0, DemoPassword::Admin},
    {"accountant", "Demo Accountant", "accountant", 0, DemoPassword::User},
    {"auditor", "Demo Auditor", "auditor", 0, DemoPassword::User},
    {"secretary", "Demo Secretary", "secretary", 0, DemoPassword::User},
    {"client", "Gamma Electrical Engineering", "client", 1, DemoPassword::User},
}};

// Staff users who get the firm role of their own name on both demo firms.
constexpr std::array<std::string_view, 3> kDemoStaff = {"accountant", "auditor", "secretary"};

struct DemoClient {
  std::string_view name;
  std::string_view registration_no;
  std::string_view entity_type;
  std::size_t firm;
  std::string_view fye;
  std::optional<std::string_view> email;
  // This is only the starting status: seed_documents overwrites it whenever it files the
  // documents, based on the types they cover.
  std::string_view status;
  std::vector<std::string_view> documents;
};

// Built once on first call as a function-local static, because the vector member keeps the array
// from being constexpr. The documents list is what seed_documents files for a client that has no
// documents.
const std::array<DemoClient, 4>& demo_clients() {
  static const std::array<DemoClient, 4> clients = {{
      {"Alpha Sdn Bhd", "201001010123", "Sdn Bhd", 0, "2025-12-31", "alpha@example.com", "active",
       {"Alpha-Trial-Balance.pdf", "Alpha-Annual-Return-SSM.pdf", "Alpha-Tax-CP204.pdf", "Alpha-EPF-Payroll.xlsx",
        "Alpha-SSM-Resolution.pdf"}},
      {"Beta Trading", "202101020456", "Sole Proprietorship", 0, "2025-06-30", std::nullopt, "incomplete",
       {"Beta-Trial-Balance.xlsx", "Beta-EPF.xlsx"}},
      {"Gamma Electrical Engineering", "201701045678", "Sdn Bhd", 1, "2025-12-31", std::nullopt, "active",
       {"Gamma-TB.pdf", "Gamma-Annual-Return-SSM.pdf", "Gamma-Tax-CP204.pdf", "Gamma-EPF.pdf",
        "Gamma-SSM-Registers.pdf"}},
      {"Delta Green Sdn Bhd", "201902030789", "Sdn Bhd", 1, "2025-12-31", std::nullopt, "incomplete",
       {"DeltaGreen-Tax-CP204.pdf"}},
  }};
  return clients;
}

// The client that the demo client user is linked to, and its deadlines.
constexpr std::size_t kLinkedClient = 2;
// The user with this username is linked to the client at index kLinkedClient, Gamma Electrical
// Engineering, whose name matches that user's display name.
constexpr std::string_view kLinkedUsername = "client";

struct DemoDeadline {
  std::string_view filing_type;
  std::string_view due_date;
};

constexpr std::array<DemoDeadline, 3> kDemoDeadlines = {{
    {"ssm_annual_return", "2026-06-30"},
    {"lhdn_tax", "2026-08-31"},
    {"epf_socso", "2026-01-15"},
}};

// The document types that make a client's intake complete.
constexpr std::array<std::string_view, 5> kChecklistTypes = {
    intake::kFinancialStatements, intake::kSsmAnnualReturn, intake::kTaxFilings, intake::kPayroll,
    intake::kGovernanceDocs};

// A case-sensitive suffix test: "Beta-EPF.xlsx" gives excel, "Gamma-TB.pdf" gives pdf, and any
// other ending, including ".XLSX", falls back to pdf.
std::string_view file_kind_of(std::string_view file_name) {
  return file_name.ends_with(".xlsx") || file_name.ends_with(".xls") ? "excel" : "pdf";
}

std::int64_t read_id(const db::Statement& row) { return row.get_int(0); }

// The stored value of a demo password setting; absent and empty alike fail
// with an error naming the key.
Result<std::string, AuthError> demo_password(std::string_view key) {
  auto value = get_setting(key);
  if (!value) return unexpected(value.error());
  if (!*value || (*value)->empty()) return unexpected(AuthError::demo_password_missing(key));
  return std::move(**value);
}

Result<std::vector<std::int64_t>, AuthError> seed_firms(db::Connection& conn) {
  std::vector<std::int64_t> ids;
  for (auto name : kDemoFirms) {
    // Insert-or-keep, then select by name. The id comes back the same way whether the firm is new
    // or already there, and the pushes keep kDemoFirms' order.
    auto inserted = db::execute(conn, "INSERT INTO firms (name) VALUES (?1) ON CONFLICT(name) DO NOTHING", name);
    if (!inserted) return unexpected(AuthError::db(inserted.error()));
    auto id = db::query_one(conn, "SELECT id FROM firms WHERE name = ?1", read_id, name);
    if (!id) return unexpected(AuthError::db(id.error()));
    ids.push_back(*id);
  }
  return ids;
}

Result<std::uint64_t, AuthError> seed_users(db::Connection& conn, const std::vector<std::int64_t>& firm_ids,
                                            const std::string& admin_password, const std::string& user_password) {
  std::uint64_t inserted_users = 0;
  for (const auto& user : kDemoUsers) {
    // Every user is hashed on every run with a fresh salt, even when the insert below then keeps
    // the existing row and its stored hash.
    auto hash = hash_password(user.password == DemoPassword::Admin ? admin_password : user_password);
    if (!hash) return unexpected(hash.error());
    // firm_ids has one entry per kDemoFirms name, so the user's firm index maps straight to that
    // firm's id.
    auto inserted = db::execute(conn,
                                "INSERT INTO users (username, password_hash, display_name, role, firm_id) "
                                "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT(username) DO NOTHING",
                                user.username, *hash, user.display_name, user.role, firm_ids[user.firm]);
    if (!inserted) return unexpected(AuthError::db(inserted.error()));
    // changes() is 1 for a newly inserted user and 0 when the username already existed. The total
    // therefore counts only this run's inserts: 5 on a table without these usernames, 0 on a
    // repeat run.
    inserted_users += static_cast<std::uint64_t>(conn.changes());
  }
  return inserted_users;
}

Result<void, AuthError> seed_firm_roles(db::Connection& conn, const std::vector<std::int64_t>& firm_ids) {
  // Two firms times three staff gives six rows. Each role is named by the username, so the
  // accountant user is accountant on both firms.
  for (auto firm_id : firm_ids) {
    for (auto username : kDemoStaff) {
      auto user_id = db::query_one(conn, "SELECT id FROM users WHERE username = ?1", read_id, username);
      if (!user_id) return unexpected(AuthError::db(user_id.error()));
      auto inserted = db::execute(conn,
                                  "INSERT INTO firm_roles (firm_id, user_id, role) VALUES (?1, ?2, ?3) "
                                  "ON CONFLICT(firm_id, user_id, role) DO NOTHING",
                                  firm_id, *user_id, username);
      if (!inserted) return unexpected(AuthError::db(inserted.error()));
    }
  }
  return {};
}

Result<std::vector<std::int64_t>, AuthError> seed_clients(db::Connection& conn,
                                                         const std::vector<std::int64_t>& firm_ids) {
  std::vector<std::int64_t> ids;
  for (const auto& client : demo_clients()) {
    const auto firm_id = firm_ids[client.firm];
    auto inserted = db::execute(conn,
                                "INSERT INTO clients (firm_id, name, registration_no, entity_type, fye, email, status) "
                                "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7) ON CONFLICT(firm_id, name) DO NOTHING",
                                firm_id, client.name, client.registration_no, client.entity_type, client.fye,
                                client.email, client.status);
    if (!inserted) return unexpected(AuthError::db(inserted.error()));
    // The lookup uses the same firm and name pair as the conflict target, so the id is found
    // whether the client was inserted now or earlier. The ids stay in demo_clients() order for the
    // loop in seed_demo_data.
    auto id = db::query_one(conn, "SELECT id FROM clients WHERE firm_id = ?1 AND name = ?2", read_id, firm_id,
                            client.name);
    if (!id) return unexpected(AuthError::db(id.error()));
    ids.push_back(*id);
  }
  return ids;
}

// Files the client's demo document records, only while it has no documents
// of any origin, and sets its status from the types they cover.
Result<void, AuthError> seed_documents(db::Connection& conn, std::int64_t client_id, const DemoClient& client) {
  auto count = db::query_one(conn, "SELECT COUNT(*) FROM documents WHERE client_id = ?1", read_id, client_id);
  if (!count) return unexpected(AuthError::db(count.error()));
  // Any existing document, demo or uploaded, leaves the client's documents and status untouched,
  // which keeps reruns from filing duplicates.
  if (*count != 0) return {};

  std::vector<std::string> types;
  for (auto file_name : client.documents) {
    auto doc_type = intake::classify_doc_type(file_name, "");
    // stored_path is NULL, so these are document records without a stored path.
    auto inserted = db::execute(conn,
                                "INSERT INTO documents (client_id, file_name, file_kind, category, doc_type, stored_path) "
                                "VALUES (?1, ?2, ?3, ?4, ?5, NULL)",
                                client_id, file_name, file_kind_of(file_name), intake::category_of_doc_type(doc_type),
                                doc_type);
    if (!inserted) return unexpected(AuthError::db(inserted.error()));
    types.push_back(std::move(doc_type));
  }
  // The client is complete only when all five checklist types appear among the classified types.
  // Beta's two files can cover at most two types, so Beta always ends incomplete.
  const bool complete = std::all_of(kChecklistTypes.begin(), kChecklistTypes.end(), [&](std::string_view type) {
    return std::find(types.begin(), types.end(), type) != types.end();
  });
  auto updated = db::execute(conn, "UPDATE clients SET status = ?1 WHERE id = ?2",
                             complete ? "active" : "incomplete", client_id);
  if (!updated) return unexpected(AuthError::db(updated.error()));
  return {};
}

Result<void, AuthError> link_and_schedule(db::Connection& conn, std::int64_t client_id) {
  // This runs on every seed, so the link is set again each time to the current id of the client
  // user.
  auto user_id = db::query_one(conn, "SELECT id FROM users WHERE username = ?1", read_id, kLinkedUsername);
  if (!user_id) return unexpected(AuthError::db(user_id.error()));
  if (auto linked = db::execute(conn, "UPDATE clients SET linked_user_id = ?1 WHERE id = ?2", *user_id, client_id);
      !linked) {
    return unexpected(AuthError::db(linked.error()));
  }
  for (const auto& deadline : kDemoDeadlines) {
    // INSERT OR IGNORE skips a deadline that the table's constraints refuse, instead of failing
    // the seed.
    auto inserted = db::execute(conn,
                                "INSERT OR IGNORE INTO filing_deadlines (client_id, filing_type, due_date) "
                                "VALUES (?1, ?2, ?3)",
                                client_id, deadline.filing_type, deadline.due_date);
    if (!inserted) return unexpected(AuthError::db(inserted.error()));
  }
  return {};
}

}  // namespace

// Both passwords are read before the first write, so a missing one stops the run before any demo
// row is added. open_auth_db has already applied the schema.
Result<SeedSummary, AuthError> seed_demo_data() {
  auto conn = open_auth_db();
  if (!conn) return unexpected(conn.error());
  auto admin_password = demo_password(kDemoAdminPasswordKey);
  if (!admin_password) return unexpected(admin_password.error());
  auto user_password = demo_password(kDemoUserPasswordKey);
  if (!user_password) return unexpected(user_password.error());

  auto firm_ids = seed_firms(*conn);
  if (!firm_ids) return unexpected(firm_ids.error());
  auto inserted_users = seed_users(*conn, *firm_ids, *admin_password, *user_password);
  if (!inserted_users) return unexpected(inserted_users.error());
  if (auto roles = seed_firm_roles(*conn, *firm_ids); !roles) return unexpected(roles.error());
  auto client_ids = seed_clients(*conn, *firm_ids);
  if (!client_ids) return unexpected(client_ids.error());
  for (std::size_t i = 0; i < client_ids->size(); ++i) {
    if (auto docs = seed_documents(*conn, (*client_ids)[i], demo_clients()[i]); !docs) return unexpected(docs.error());
  }
  if (auto linked = link_and_schedule(*conn, (*client_ids)[kLinkedClient]); !linked) return unexpected(linked.error());
  // The firm count is always the size of kDemoFirms, which is 2; the user count covers only this
  // run's inserts.
  return SeedSummary{firm_ids->size(), *inserted_users};
}

}  // namespace orv::auth
