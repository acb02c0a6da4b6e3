// The clients a signed-in caller reaches: every one (an admin), those of the
// firms it works on (other staff), or its own company (a client user). The
// access check uses it for the clients a call names; "filtered" listings use
// it to keep only the rows the caller may see.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/call.h"
#include "app/marks.h"
#include "app/session.h"
#include "core/result.h"
#include "db/sqlite.h"

namespace orv::app {

struct ClientRef {
  std::int64_t id = 0;
  std::int64_t firm_id = 0;
};

class CallerScope {
 public:
  // Looks up the staff user's firms or the client user's own company (an
  // admin needs no lookup). A failed lookup is its error text.
  static Result<CallerScope, std::string> of(const SignedInUser& user);
  // The scope of the call's signed-in user; "sign in first" without one.
  static Result<CallerScope, std::string> of(const Call& call);
  // The same, looking a staff user's firms up on the caller's connection.
  static Result<CallerScope, std::string> of(const Call& call, db::Connection& conn);

  bool reaches_all() const { return kind_ == Kind::All; }
  bool reaches(const ClientRef& client) const;
  // Whether the firm is one of the staff user's firms (an admin: every firm; a
  // client user: none).
  bool reaches_firm(std::int64_t firm_id) const;
  // Why a client out of scope is refused: outside the staff user's firms, or
  // not the client user's company.
  std::string refusal(std::int64_t client_id) const;

 private:
  // Without a connection, the staff lookup opens its own.
  static Result<CallerScope, std::string> of_user(const SignedInUser& user, db::Connection* conn);

  enum class Kind { All, Firms, OwnClient };
  Kind kind_ = Kind::All;
  std::vector<std::int64_t> firms_;
  std::optional<std::int64_t> own_client_;
};

// The client that the id of a scope mark names (through that kind's lookup);
// none when the id names nothing.
Result<std::optional<ClientRef>, std::string> client_named_by(MarkKind kind, std::int64_t id);

// The registered clients a company name given as text (a LedgerCompany or
// ReportCompany mark) belongs to. A name belongs to a client when, trimmed and
// with ASCII letter case aside, it is the client's stored name, or when it
// leads to the same file as that name: the same ledger stem (LedgerCompany)
// or draft report name (ReportCompany), letter case aside. Possibly several
// clients, of several firms.
Result<std::vector<ClientRef>, std::string> clients_named_by_company(MarkKind kind, std::string_view company);

// Whether the mark kind has its lookup (checked when a command is registered).
bool has_scope_lookup(MarkKind kind);

// Every client's firm, by client id: for listings whose rows carry only a
// client id.
Result<std::unordered_map<std::int64_t, std::int64_t>, std::string> firms_of_clients();

// Keeps the rows of a filtered listing that the caller reaches; `ref_of(row)`
// gives the row's client as a ClientRef.
template <class Row, class RefOf>
void keep_reached(const CallerScope& scope, std::vector<Row>& rows, RefOf ref_of) {
  if (scope.reaches_all()) return;
  std::erase_if(rows, [&](const Row& row) { return !scope.reaches(ref_of(row)); });
}

// The same for rows that carry only their client's id (`client_id_of(row)`):
// the clients' firms are read once, and only when something is filtered.
template <class Row, class ClientIdOf>
Result<void, std::string> keep_reached_by_client_id(const CallerScope& scope, std::vector<Row>& rows,
                                                    ClientIdOf client_id_of) {
  if (scope.reaches_all() || rows.empty()) return {};
  auto firms = firms_of_clients();
  if (!firms) return unexpected(std::move(firms.error()));
  std::erase_if(rows, [&](const Row& row) {
    const std::int64_t id = client_id_of(row);
    auto it = firms->find(id);
    return it == firms->end() || !scope.reaches(ClientRef{id, it->second});
  });
  return {};
}

// A filtered listing's answer: the rows of the operation's outcome that the
// call's user reaches (`client_id_of(row)` names a row's client), or the text
// of the operation's error or of the scope lookup.
template <class Row, class E, class ClientIdOf>
Result<std::vector<Row>, std::string> rows_in_scope(const Call& call, Result<std::vector<Row>, E> rows,
                                                    ClientIdOf client_id_of) {
  if (!rows) return unexpected(rows.error().display());
  auto scope = CallerScope::of(call);
  if (!scope) return unexpected(std::move(scope.error()));
  auto kept = keep_reached_by_client_id(*scope, *rows, client_id_of);
  if (!kept) return unexpected(std::move(kept.error()));
  return std::move(*rows);
}

}  // namespace orv::app
