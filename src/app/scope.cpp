/*
 * Works out which clients a signed-in caller reaches, and finds the clients that a call's
 * arguments name. of_user picks the kind from the role. An admin reaches all clients with no
 * lookup. A client user reaches the company linked to it. Any other role reaches the clients of
 * its firms. reaches and reaches_firm then answer from the stored list or id without touching the
 * database. client_named_by and clients_named_by_company open the auth database on each call and
 * turn a mark's id or a company text into ClientRef values for reaches.
 */
#include "app/scope.h"

#include <string_view>

#include "app/refusals.h"
#include "core/text.h"
#include "modules/auth/accounts.h"
#include "modules/auth/auth_db.h"
#include "modules/engagements/user_client.h"
#include "modules/report/file_names.h"
#include "modules/storage/file_stem.h"

namespace orv::app {
namespace {

// How each scope mark finds the client it names: the SQL answers the client's
// id and firm id for the marked id (?1).
struct ScopeLookup {
  MarkKind kind;
  std::string_view sql;
};

// A kind missing from this table, the company marks included, has no id lookup here.
constexpr ScopeLookup kScopeLookups[] = {
    {MarkKind::ClientId, "SELECT id, firm_id FROM clients WHERE id = ?1"},
    {MarkKind::FilingId,
     "SELECT c.id, c.firm_id FROM filings f JOIN clients c ON c.id = f.client_id WHERE f.id = ?1"},
    {MarkKind::GovernanceRecordId,
     "SELECT c.id, c.firm_id FROM governance_records g JOIN clients c ON c.id = g.client_id WHERE g.id = ?1"},
};

std::string sqlite_error(const db::DbError& error) { return auth::AuthError::db(error).display(); }

// What decides which file a company name reaches, letter case aside (a file
// system may ignore it). A draft report's name differs between companies only
// in the company's part, so any fixed year serves.
std::string file_key(MarkKind kind, std::string_view company) {
  // Ledger marks compare storage stems; report marks compare draft report names built with an
  // empty year.
  if (kind == MarkKind::LedgerCompany) return ascii_lower(storage::company_file_stem(company));
  return ascii_lower(report::draft_report_file_name(company, ""));
}

bool is_company_mark(MarkKind kind) { return kind == MarkKind::LedgerCompany || kind == MarkKind::ReportCompany; }

}  // namespace

Result<CallerScope, std::string> CallerScope::of(const SignedInUser& user) { return of_user(user, nullptr); }

Result<CallerScope, std::string> CallerScope::of_user(const SignedInUser& user, db::Connection* conn) {
  CallerScope scope;
  // A default CallerScope is Kind::All.
  if (user.role == "admin") return scope;
  if (user.role == "client") {
    auto own = engagements::find_user_client(user.user_id);
    if (!own) return unexpected(own.error().display());
    scope.kind_ = Kind::OwnClient;
    // With no linked company, own_client_ stays empty, and comparing an empty optional with any id
    // is false, so this user reaches no client.
    if (own->client) scope.own_client_ = own->client->id;
    return scope;
  }
  // A given connection is reused; without one, list_user_firms does its own lookup.
  auto firms = conn ? auth::fetch_user_firms(*conn, user.user_id) : auth::list_user_firms(user.user_id);
  if (!firms) return unexpected(firms.error().display());
  scope.kind_ = Kind::Firms;
  // A staff user with no firms gets an empty list and reaches no client.
  for (const auto& firm : *firms) scope.firms_.push_back(firm.id);
  return scope;
}

Result<CallerScope, std::string> CallerScope::of(const Call& call) {
  if (!call.user()) return unexpected(refusal::sign_in_first());
  return of(*call.user());
}

Result<CallerScope, std::string> CallerScope::of(const Call& call, db::Connection& conn) {
  if (!call.user()) return unexpected(refusal::sign_in_first());
  return of_user(*call.user(), &conn);
}

bool CallerScope::reaches(const ClientRef& client) const {
  switch (kind_) {
    case Kind::All:
      return true;
    case Kind::Firms:
      return std::ranges::find(firms_, client.firm_id) != firms_.end();
    case Kind::OwnClient:
      return own_client_ == client.id;
  }
  // Only reached for an enum value outside the three cases.
  return false;
}

bool CallerScope::reaches_firm(std::int64_t firm_id) const {
  if (kind_ == Kind::All) return true;
  // A client user never reaches a firm, not even its own company's firm.
  return kind_ == Kind::Firms && std::ranges::find(firms_, firm_id) != firms_.end();
}

std::string CallerScope::refusal(std::int64_t client_id) const {
  // Any kind other than OwnClient gets the outside-firms text.
  if (kind_ == Kind::OwnClient) return refusal::client_not_yours(client_id);
  return refusal::client_outside_firms(client_id);
}

Result<std::optional<ClientRef>, std::string> client_named_by(MarkKind kind, std::int64_t id) {
  const auto* lookup = std::ranges::find(kScopeLookups, kind, &ScopeLookup::kind);
  // Registration refuses such a mark; should one slip through, refuse the call.
  if (lookup == std::end(kScopeLookups)) return unexpected(std::string("this argument names no known client"));
  auto conn = auth::open_auth_db();
  if (!conn) return unexpected(conn.error().display());
  // No matching row gives an empty optional, which is returned as success, not as an error.
  auto client = db::query_optional(
      *conn, lookup->sql, [](const db::Statement& row) { return ClientRef{row.get_int(0), row.get_int(1)}; }, id);
  if (!client) return unexpected(sqlite_error(client.error()));
  return *client;
}

Result<std::vector<ClientRef>, std::string> clients_named_by_company(MarkKind kind, std::string_view company) {
  struct Named {
    ClientRef ref;
    std::string name;
  };
  auto conn = auth::open_auth_db();
  if (!conn) return unexpected(conn.error().display());
  // Every client is read and compared in memory, so the work grows with the number of clients.
  auto clients = db::query_all(*conn, "SELECT id, firm_id, name FROM clients", [](const db::Statement& row) {
    return Named{{row.get_int(0), row.get_int(1)}, row.get_text(2)};
  });
  if (!clients) return unexpected(sqlite_error(clients.error()));
  // Trimming and lowering make "  Acme Ltd " equal to "acme ltd".
  const std::string name = ascii_lower(trim(company));
  const std::string key = file_key(kind, company);
  std::vector<ClientRef> named;
  for (const auto& client : *clients) {
    // Either match is enough, and each client is pushed at most once.
    if (ascii_lower(trim(client.name)) == name || file_key(kind, client.name) == key) named.push_back(client.ref);
  }
  return named;
}

bool has_scope_lookup(MarkKind kind) {
  // Company marks count as having a lookup because clients_named_by_company handles them, not the
  // table.
  if (is_company_mark(kind)) return true;
  return std::ranges::find(kScopeLookups, kind, &ScopeLookup::kind) != std::end(kScopeLookups);
}

Result<std::unordered_map<std::int64_t, std::int64_t>, std::string> firms_of_clients() {
  auto conn = auth::open_auth_db();
  if (!conn) return unexpected(conn.error().display());
  auto rows = db::query_all(*conn, "SELECT id, firm_id FROM clients", [](const db::Statement& row) {
    return std::pair{row.get_int(0), row.get_int(1)};
  });
  if (!rows) return unexpected(sqlite_error(rows.error()));
  return std::unordered_map<std::int64_t, std::int64_t>(rows->begin(), rows->end());
}

}  // namespace orv::app
