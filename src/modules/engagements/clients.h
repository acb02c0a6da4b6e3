// The client register: the practice's client companies in the `clients` table
// of the main database. Every other module loads a client through here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "db/sqlite.h"
#include "modules/engagements/engagement_error.h"
#include "records/engagement.h"

namespace orv::engagements {

using records::Client;

// The columns read into a Client, in record order; use as
// "SELECT {kClientColumns} FROM clients ...".
inline constexpr std::string_view kClientColumns =
    "id, firm_id, name, registration_no, entity_type, fye, email, status, created_at, released_at";

// One row of kClientColumns; a column of the wrong type fails the read.
db::DbResult<Client> read_client_row(const db::Statement& row);

// load_client on a connection the caller holds. No such client is the no-row
// error ("sqlite error: Query returned no rows").
Result<Client, EngagementError> fetch_client(db::Connection& conn, std::int64_t client_id);
// Fails with FirmNotFound when no firm has this id.
Result<void, EngagementError> ensure_firm_exists(db::Connection& conn, std::int64_t firm_id);

// Opens the main database and reads one client.
Result<Client, EngagementError> load_client(std::int64_t client_id);

// One firm's clients, or every client, by name in byte order.
Result<std::vector<Client>, EngagementError> list_clients(std::optional<std::int64_t> firm_id);
// list_clients on a connection the caller holds.
Result<std::vector<Client>, EngagementError> fetch_clients(db::Connection& conn, std::optional<std::int64_t> firm_id);

// A client's name as it is stored: trimmed, not blank, at most kMaxNameChars
// characters and free of control characters (it becomes file names). Checked
// before the database is opened.
Result<std::string, EngagementError> checked_client_name(std::string_view name);

// A new, active client of an existing firm; the name is checked as above, the
// optional particulars cleaned (blank is none). A name already used in the
// firm fails on the unique index.
Result<Client, EngagementError> create_client(const records::CreateClientRequest& req);

// Sets (trimmed) or clears (none or blank) a client's e-mail address.
Result<Client, EngagementError> update_client_email(std::int64_t client_id,
                                                    const std::optional<std::string>& email);

// Per client with documents: how many, and how many carry OCR text.
Result<records::ClientDocumentStats, EngagementError> client_document_stats();

}  // namespace orv::engagements
