/*
 * Pulls company particulars and director names from one intake file, then writes only what the
 * client lacks. extract_intake_metadata joins the file name and text into one haystack, reads FYE,
 * registration number and entity type through the client-hint parser, and reads directors through
 * find_directors. apply_intake_metadata then fills null client columns, inserts director rows not
 * yet present, and writes one audit row listing the changes, columns first and then directors.
 */
#include "modules/intake/metadata.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "core/text.h"
#include "modules/engagements/client_hint.h"
#include "modules/engagements/clients.h"
#include "modules/intake/main_db.h"

namespace orv::intake {
namespace {

constexpr std::string_view kDirector = "director";

// The name that follows "director" on a line, as written; none for lines
// without the word or with nothing usable after it.
std::optional<std::string_view> director_on_line(std::string_view raw_line) {
  const auto line = trim(raw_line);
  // Only ASCII letters change case, so positions in the lower-cased copy are
  // positions in the line.
  const auto at = ascii_lower(line).find(kDirector);
  if (at == std::string::npos) return std::nullopt;
  // Example: "  Director - ABC. " trims to "Director - ABC.", the word is found at 0, and the rest
  // " - ABC." loses its leading " - " and trailing "." to leave "ABC".
  const auto name = trim(trim_director_name(line.substr(at + kDirector.size())));
  // A name of two characters or fewer, or a literal "none" in any case, counts as no director.
  if (name.size() <= 2 || ascii_lower(name) == "none") return std::nullopt;
  return name;
}

std::vector<std::string> find_directors(std::string_view hay) {
  std::vector<std::string> names;
  const auto lines = split_lines(hay);
  for (std::size_t n = 0; n < lines.size() && n < kDirectorLines; ++n) {
    const auto name = director_on_line(lines[n]);
    if (!name) continue;
    const auto lower = ascii_lower(*name);
    // Duplicates are found case-insensitively and the first spelling met is kept, so "ABC"
    // followed by "abc" yields only "ABC".
    const bool known = std::ranges::any_of(names, [&](const std::string& kept) { return ascii_lower(kept) == lower; });
    if (!known) names.emplace_back(*name);
  }
  // The cap is applied after the scan, so it keeps the first kMaxDirectors names in line order.
  if (names.size() > kMaxDirectors) names.resize(kMaxDirectors);
  return names;
}

Result<bool, IntakeError> has_director(db::Connection& conn, std::int64_t client_id, const std::string& name) {
  // Looks for a director row whose title equals the name under SQL '='; the mere presence of a row
  // is the answer.
  auto found = db::query_optional(
      conn, "SELECT id FROM governance_records WHERE client_id = ?1 AND record_type = 'director' AND title = ?2",
      [](const db::Statement& row) { return row.get_int(0); }, client_id, name);
  if (!found) return unexpected(IntakeError::db(found.error()));
  return found->has_value();
}

}  // namespace

std::string_view trim_director_name(std::string_view text) {
  const auto is_trimmed = [](char c) { return c == ' ' || c == '(' || c == ')' || c == '-' || c == '.' || c == ':'; };
  while (!text.empty() && is_trimmed(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_trimmed(text.back())) text.remove_suffix(1);
  return text;
}

records::IntakeMetadata extract_intake_metadata(std::string_view file_name, std::string_view text) {
  // The file name is placed before the text so its contents are parsed along with it.
  const std::string hay = fmt::format("{}\n{}", file_name, text);
  auto hint = engagements::parse_client_hint(hay, "");
  return records::IntakeMetadata{.fye = std::move(hint.fye),
                                 .registrationNo = std::move(hint.registrationNo),
                                 .entityType = std::move(hint.entityType),
                                 .directors = find_directors(hay)};
}

Result<void, IntakeError> apply_intake_metadata(std::int64_t client_id, std::optional<std::int64_t> firm_id,
                                                std::optional<std::int64_t> user_id,
                                                std::optional<std::string> role,
                                                const records::IntakeMetadata& metadata) {
  auto conn = open_main_db();
  if (!conn) return unexpected(std::move(conn.error()));
  auto client = engagements::fetch_client(*conn, client_id);
  if (!client) return unexpected(IntakeError::from(std::move(client.error())));

  // Collects one audit fragment per write, in the order made; if it stays empty, no audit row is
  // written.
  std::vector<std::string> changes;
  // A column counts as set when it is not null: what is stored, even an
  // empty text, is never replaced.
  struct Blank {
    const std::optional<std::string>& stored;
    const std::optional<std::string>& found;
    const char* sql;
    std::string change;
  };
  // Example: with the client's fye null and "31 Dec" found, the first entry updates fye and
  // records "FYE=31 Dec".
  const Blank blanks[] = {
      {client->fye, metadata.fye, "UPDATE clients SET fye = ?1 WHERE id = ?2",
       fmt::format("FYE={}", metadata.fye.value_or(""))},
      // The registration number itself stays out of the audit detail.
      {client->registrationNo, metadata.registrationNo, "UPDATE clients SET registration_no = ?1 WHERE id = ?2",
       "registration_no"},
      {client->entityType, metadata.entityType, "UPDATE clients SET entity_type = ?1 WHERE id = ?2",
       fmt::format("entity_type={}", metadata.entityType.value_or(""))},
  };
  for (const auto& blank : blanks) {
    // Skipped when the client already has a value or the file gave none. Each update is its own
    // statement, so earlier ones persist if a later one fails.
    if (blank.stored || !blank.found) continue;
    if (auto updated = db::execute(*conn, blank.sql, *blank.found, client_id); !updated) {
      return unexpected(IntakeError::db(updated.error()));
    }
    changes.push_back(blank.change);
  }

  for (const auto& name : metadata.directors) {
    auto known = has_director(*conn, client_id, name);
    if (!known) return unexpected(std::move(known.error()));
    if (*known) continue;
    auto inserted = db::execute(
        *conn, "INSERT INTO governance_records (client_id, record_type, title) VALUES (?1, 'director', ?2)",
        client_id, name);
    if (!inserted) return unexpected(IntakeError::db(inserted.error()));
    changes.push_back(fmt::format("director={}", name));
  }

  // The audit is written only after every statement on conn has run, because write_audit uses
  // another connection. Example detail: "parsed from docs: FYE=31 Dec, director=ABC".
  if (changes.empty()) return {};
  return write_audit({.firm = firm_id,
                      .client = client_id,
                      .user = user_id,
                      .role = std::move(role),
                      .action = "intake_metadata",
                      .detail = fmt::format("parsed from docs: {}", fmt::join(changes, ", "))});
}

}  // namespace orv::intake
