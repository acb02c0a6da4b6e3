/*
 * Resolves a user's client company on one connection in up to three queries. It tries a client
 * linked to the user, then the user row, then the client of the user's firm named like the user.
 * Each step returns as soon as it settles the answer, and any database failure becomes
 * EngagementError::db.
 */
#include "modules/engagements/user_client.h"

#include <string>

#include <fmt/format.h>

#include "modules/engagements/clients.h"
#include "modules/engagements/main_db.h"

namespace orv::engagements {

Result<UserClient, EngagementError> find_user_client(std::int64_t user_id) {
  auto conn = open_main_db();
  if (!conn) return unexpected(std::move(conn.error()));

  // When several clients link the same user, ORDER BY id LIMIT 1 picks the lowest id.
  auto linked = db::query_optional(
      *conn, fmt::format("SELECT {} FROM clients WHERE linked_user_id = ?1 ORDER BY id LIMIT 1", kClientColumns),
      read_client_row, user_id);
  if (!linked) return unexpected(EngagementError::db(linked.error()));
  if (*linked) return UserClient{.user_exists = true, .client = std::move(*linked)};

  struct UserRow {
    std::optional<std::int64_t> firm_id;
    std::string display_name;
  };
  auto user = db::query_optional(
      *conn, "SELECT firm_id, display_name FROM users WHERE id = ?1",
      [](const db::Statement& row) {
        db::CheckedRow r(row);
        UserRow found{r.opt_integer(0), r.text(1)};
        return r.done(std::move(found));
      },
      user_id);
  if (!user) return unexpected(EngagementError::db(user.error()));
  // No linked client and no user row: the default UserClient has user_exists false and no client.
  if (!*user) return UserClient{};
  // A user without a firm can match no named client.
  if (!(*user)->firm_id) return UserClient{.user_exists = true, .client = std::nullopt};

  // The name test is SQL equality on the stored texts, so the display name must equal the client
  // name exactly.
  auto named = db::query_optional(
      *conn,
      fmt::format("SELECT {} FROM clients WHERE firm_id = ?1 AND name = ?2 ORDER BY id LIMIT 1", kClientColumns),
      read_client_row, *(*user)->firm_id, (*user)->display_name);
  if (!named) return unexpected(EngagementError::db(named.error()));
  return UserClient{.user_exists = true, .client = std::move(*named)};
}

}  // namespace orv::engagements
