// Records of the account commands: the requests that create users and assign
// firm roles, and the firms, firm roles, users, audit-trail rows, e-mail log
// rows, seeding summary and sign-in answer that the commands write back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "records/field.h"

namespace orv::records {

// ---- requests ----

struct CreateUserRequest {
  // A plain string, so unlike email it has no absent state; a default-constructed request holds an
  // empty name.
  std::string username;
  std::string password;  // in clear; only its hash is ever stored
  std::string displayName;
  // Optional, so a request may leave the address out entirely.
  std::optional<std::string> email;
  std::string role;  // checked by the operation, not the reader
  // May be absent; User's firmId is optional in the same way.
  std::optional<std::int64_t> firmId;

  // The record's name as text; every record in these headers carries one beside fields().
  static constexpr std::string_view kName = "CreateUserRequest";
  // A constexpr tuple pairing each member with its text name, in member order. A member left out
  // here would still take part in operator== below.
  static constexpr auto fields() {
    return std::tuple{field("username", &CreateUserRequest::username),
                      field("password", &CreateUserRequest::password),
                      field("displayName", &CreateUserRequest::displayName),
                      field("email", &CreateUserRequest::email),
                      field("role", &CreateUserRequest::role),
                      field("firmId", &CreateUserRequest::firmId)};
  }
  // Defaulted, so it compares every member in declaration order; two empty optionals compare
  // equal.
  bool operator==(const CreateUserRequest&) const = default;
};

struct FirmRoleInput {
  // Both ids are zero on default construction, like every other integer id in these records.
  std::int64_t firmId{};
  std::int64_t userId{};
  std::string role;

  static constexpr std::string_view kName = "FirmRoleInput";
  static constexpr auto fields() {
    return std::tuple{field("firmId", &FirmRoleInput::firmId), field("userId", &FirmRoleInput::userId),
                      field("role", &FirmRoleInput::role)};
  }
  bool operator==(const FirmRoleInput&) const = default;
};

// ---- results ----

struct Firm {
  // The id is zero and the texts are empty until filled.
  std::int64_t id{};
  std::string name;
  // Kept as text; nothing in this record parses it.
  std::string createdAt;

  static constexpr std::string_view kName = "Firm";
  static constexpr auto fields() {
    return std::tuple{field("id", &Firm::id), field("name", &Firm::name), field("createdAt", &Firm::createdAt)};
  }
  bool operator==(const Firm&) const = default;
};

// Holds the same firm, user and role as FirmRoleInput, plus its own id and createdAt.
struct FirmRole {
  std::int64_t id{};
  std::int64_t firmId{};
  std::int64_t userId{};
  std::string role;
  std::string createdAt;

  static constexpr std::string_view kName = "FirmRole";
  static constexpr auto fields() {
    return std::tuple{field("id", &FirmRole::id), field("firmId", &FirmRole::firmId),
                      field("userId", &FirmRole::userId), field("role", &FirmRole::role),
                      field("createdAt", &FirmRole::createdAt)};
  }
  bool operator==(const FirmRole&) const = default;
};

// A user account; the password hash is never part of it.
struct User {
  // Has no password field, so nothing built from this record can carry one.
  std::int64_t id{};
  std::string username;
  std::string displayName;
  std::optional<std::string> email;
  std::string role;
  // firmId and firmName are both optional, and nothing in this record requires them to be set
  // together.
  std::optional<std::int64_t> firmId;
  std::optional<std::string> firmName;
  std::string createdAt;

  static constexpr std::string_view kName = "User";
  static constexpr auto fields() {
    return std::tuple{field("id", &User::id),
                      field("username", &User::username),
                      field("displayName", &User::displayName),
                      field("email", &User::email),
                      field("role", &User::role),
                      field("firmId", &User::firmId),
                      field("firmName", &User::firmName),
                      field("createdAt", &User::createdAt)};
  }
  bool operator==(const User&) const = default;
};

struct AuditTrailEntry {
  std::int64_t id{};
  // Optional, so a row may carry no user id; username is optional separately.
  std::optional<std::int64_t> userId;
  std::optional<std::string> username;
  std::string action;
  std::optional<std::string> detail;
  std::optional<std::string> role;
  // role and firmId are optional here, unlike the plain role string in User.
  std::optional<std::int64_t> firmId;
  std::string createdAt;

  static constexpr std::string_view kName = "AuditTrailEntry";
  static constexpr auto fields() {
    return std::tuple{field("id", &AuditTrailEntry::id),
                      field("userId", &AuditTrailEntry::userId),
                      field("username", &AuditTrailEntry::username),
                      field("action", &AuditTrailEntry::action),
                      field("detail", &AuditTrailEntry::detail),
                      field("role", &AuditTrailEntry::role),
                      field("firmId", &AuditTrailEntry::firmId),
                      field("createdAt", &AuditTrailEntry::createdAt)};
  }
  bool operator==(const AuditTrailEntry&) const = default;
};

// A log row of one e-mail; the client link and recipient are optional, while type, subject and
// status are always-present strings.
struct EmailLog {
  std::int64_t id{};
  std::optional<std::int64_t> clientId;
  std::string emailType;
  std::optional<std::string> recipient;
  std::string subject;
  // Plain text; this header fixes no set of values for it.
  std::string status;
  std::optional<std::string> detail;
  std::string createdAt;

  static constexpr std::string_view kName = "EmailLog";
  static constexpr auto fields() {
    return std::tuple{field("id", &EmailLog::id),
                      field("clientId", &EmailLog::clientId),
                      field("emailType", &EmailLog::emailType),
                      field("recipient", &EmailLog::recipient),
                      field("subject", &EmailLog::subject),
                      field("status", &EmailLog::status),
                      field("detail", &EmailLog::detail),
                      field("createdAt", &EmailLog::createdAt)};
  }
  bool operator==(const EmailLog&) const = default;
};

// Two unsigned counts, both zero on default construction.
struct SeedSummary {
  std::uint64_t firms{};
  std::uint64_t users{};

  static constexpr std::string_view kName = "SeedSummary";
  static constexpr auto fields() {
    return std::tuple{field("firms", &SeedSummary::firms), field("users", &SeedSummary::users)};
  }
  bool operator==(const SeedSummary&) const = default;
};

// Wraps a single User, so the answer carries no password hash either.
struct LoginResponse {
  User user;

  static constexpr std::string_view kName = "LoginResponse";
  // A one-entry tuple: the nested User is listed as a whole, not field by field.
  static constexpr auto fields() { return std::tuple{field("user", &LoginResponse::user)}; }
  // Compares the nested User through User's own defaulted operator==.
  bool operator==(const LoginResponse&) const = default;
};

}  // namespace orv::records
