/*
 * Builds a client's checklist report from per-type document counts. One grouped query is folded
 * into a map. Each checklist entry then takes status present, missing or pending, and the intake
 * is complete when all five are present. The two key helpers split a report's items by whether
 * their status is "present".
 */
#include "modules/intake/completeness.h"

#include <map>

#include "modules/intake/main_db.h"

namespace orv::intake {
namespace {

using records::CompletenessItem;
using records::CompletenessReport;

std::vector<std::string> keys_where(const std::vector<CompletenessItem>& items, bool present) {
  std::vector<std::string> keys;
  for (const auto& item : items) {
    // Both missing and pending items fall on the false side, so the unmet keys include each of
    // them.
    if ((item.status == kPresent) == present) keys.push_back(item.key);
  }
  return keys;
}

}  // namespace

Result<CompletenessReport, IntakeError> check_intake_completeness(std::int64_t client_id) {
  auto conn = open_main_db();
  if (!conn) return unexpected(std::move(conn.error()));
  // A document without a type counts as "other": it makes the client's other
  // items missing rather than pending.
  auto groups = db::query_all(
      *conn,
      "SELECT COALESCE(doc_type, 'other') AS dt, COUNT(*) FROM documents\n"
      "             WHERE client_id = ?1 GROUP BY dt",
      [](const db::Statement& row) { return std::pair{row.get_text(0), row.get_int(1)}; }, client_id);
  if (!groups) return unexpected(IntakeError::db(groups.error()));

  std::map<std::string, std::int64_t, std::less<>> docs_of_type;
  std::int64_t total = 0;
  for (auto& [type, count] : *groups) {
    // The total counts every document, including types outside the checklist, so a single "other"
    // document turns every unmet item from pending to missing.
    total += count;
    docs_of_type[std::move(type)] += count;
  }

  CompletenessReport report{.clientId = client_id, .complete = false, .presentCount = 0, .missingCount = 0, .items = {}};
  for (const auto& entry : kChecklist) {
    const auto found = docs_of_type.find(entry.key);
    const std::int64_t docs = found == docs_of_type.end() ? 0 : found->second;
    // Example: one payroll document only gives payroll present and the other four missing; no
    // documents at all gives five pending.
    const std::string_view status = docs > 0 ? kPresent : total > 0 ? kMissing : kPending;
    report.presentCount += status == kPresent ? 1 : 0;
    report.missingCount += status == kMissing ? 1 : 0;
    report.items.push_back({std::string(entry.key), std::string(entry.label), std::string(status), docs});
  }
  // Complete only when all five checklist items are present.
  report.complete = report.presentCount == static_cast<std::int64_t>(kChecklist.size());
  return report;
}

std::vector<std::string> present_checklist_keys(const std::vector<CompletenessItem>& items) {
  return keys_where(items, true);
}

std::vector<std::string> unmet_checklist_keys(const std::vector<CompletenessItem>& items) {
  return keys_where(items, false);
}

}  // namespace orv::intake
