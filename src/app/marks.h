// Marks on command arguments: which values name who acts (checked against the
// signed-in user), which a rule limits to the caller itself and which name a
// client that must be in the caller's scope. A mark reads its value from a
// scalar argument or from a field of a record argument.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace orv::app {

enum class MarkKind : std::uint8_t {
  // The acting-user check: the call says who acts.
  ActingUser,  // must equal the signed-in user id
  ActingRole,  // must equal the signed-in role, byte for byte
  ActingFirm,  // must be one of the signed-in user's firms (an admin's: any)
  // Access: a user the call is about.
  OwnUserUnlessAdmin,  // anyone but an admin may name only itself
  OwnUserIfClient,     // a client user may name only itself
  // Access: the client the call works on, which must be in the caller's scope
  // (app/scope.h), named directly or through a record of that client.
  ClientId,
  FilingId,            // a statutory filing of the client
  GovernanceRecordId,  // an entry of the client's governance register
  // A company named by text whose ledger or draft report the call touches;
  // any registered client it names (scope.h) must be in scope. A name that is
  // no registered client's is open.
  LedgerCompany,
  ReportCompany,
};

constexpr bool is_acting(MarkKind kind) {
  return kind == MarkKind::ActingUser || kind == MarkKind::ActingRole || kind == MarkKind::ActingFirm;
}

// The marks that name a client; each has one lookup in app/scope.cpp.
constexpr bool is_scope(MarkKind kind) {
  return kind == MarkKind::ClientId || kind == MarkKind::FilingId || kind == MarkKind::GovernanceRecordId ||
         kind == MarkKind::LedgerCompany || kind == MarkKind::ReportCompany;
}

// None (absent or null), an id, or a text.
using MarkValue = std::variant<std::monostate, std::int64_t, std::string>;

struct Mark {
  MarkKind kind;
  MarkValue value;
};

inline MarkValue mark_value(std::int64_t v) { return v; }
inline MarkValue mark_value(const std::string& v) { return v; }
template <class T>
MarkValue mark_value(const std::optional<T>& v) {
  if (!v) return std::monostate{};
  return mark_value(*v);
}

}  // namespace orv::app
