/*
 * Assembles what a client sees on its portal dashboard. build_client_dashboard reads the client,
 * its documents, sign-offs, filings and deadlines, its intake completeness, its audit trail and
 * its email logs, stopping at the first failure and wrapping it as a ClientError. From those lists
 * it derives a compliance summary through compliance_of and a newest-first timeline through
 * build_client_timeline. The timeline turns filing types and audit actions into readable labels.
 * Everything is then moved into one ClientDashboard.
 */
#include "modules/client/dashboard.h"

#include <algorithm>
#include <array>
#include <utility>

#include <fmt/format.h>

#include "modules/auth/audit.h"
#include "modules/auth/email_log.h"
#include "modules/engagements/clients.h"
#include "modules/engagements/documents.h"
#include "modules/engagements/sign_offs.h"
#include "modules/intake/completeness.h"
#include "modules/secretary/deadlines.h"
#include "modules/secretary/filings.h"

namespace orv::client {
namespace {

// Pairs a stored audit action with the text the client is shown for it.
struct ActionLabel {
  std::string_view action;
  std::string_view label;
};

// How the client sees the audit actions written under its id; any other
// action is shown as its own word.
constexpr std::array<ActionLabel, 13> kTrailLabels = {{
    {"invite_sent", "Invite emailed"},
    {"client_link", "Portal linked to profile"},
    {"document_add", "Document added"},
    {"client_upload", "Document uploaded by client"},
    {"intake_upload", "Document intake"},
    {"filing_notify", "Filing confirmation emailed"},
    {"filing_submit", "Filing submitted"},
    {"client_update", "Profile updated"},
    {"filing_confirm", "Filing confirmed"},
    {"deadlines_seed", "Filing deadlines seeded"},
    {"intake_complete", "Intake complete \u2014 client activated"},
    {"intake_incomplete", "Intake flagged incomplete"},
    {"client_account_auto_created", "Client login created"},
}};

// Searches the table by its action field. An action with no entry, such as "login", is returned
// unchanged.
std::string trail_label(std::string_view action) {
  const auto found = std::ranges::find(kTrailLabels, action, &ActionLabel::action);
  return std::string(found == kTrailLabels.end() ? action : found->label);
}

}  // namespace

// Names the three filing types the filings table accepts; any other text comes back as given.
std::string filing_type_label(std::string_view filing_type) {
  if (filing_type == "ssm_annual_return") return "SSM annual return";
  if (filing_type == "lhdn_tax") return "LHDN tax";
  if (filing_type == "epf_socso") return "EPF/SOCSO";
  return std::string(filing_type);
}

void push_timeline_item(std::vector<TimelineItem>& items, std::string at, std::string_view kind, std::string label) {
  items.push_back(TimelineItem{std::move(at), std::string(kind), std::move(label)});
}

// Adds one item per document and one per sign-off, up to two per filing (submitted and confirmed;
// a filing with neither time adds none) and one per trail entry. The items are then sorted newest
// first by comparing their time texts.
std::vector<TimelineItem> build_client_timeline(const std::vector<records::Document>& documents,
                                                const std::vector<records::SignOff>& sign_offs,
                                                const std::vector<records::Filing>& filings,
                                                const std::vector<records::AuditTrailEntry>& trail) {
  std::vector<TimelineItem> items;
  for (const auto& document : documents) {
    push_timeline_item(items, document.createdAt, "document", fmt::format("Document added: {}", document.fileName));
  }
  for (const auto& sign_off : sign_offs) {
    std::string label = "Auditor sign-off";
    // A sign-off without a note keeps the bare label.
    if (sign_off.note) label += fmt::format(" \u2014 {}", *sign_off.note);
    push_timeline_item(items, sign_off.signedAt, "sign_off", std::move(label));
  }
  for (const auto& filing : filings) {
    const std::string type = filing_type_label(filing.filingType);
    if (filing.submittedAt) {
      push_timeline_item(items, *filing.submittedAt, "filing", fmt::format("{} filing submitted", type));
    }
    if (filing.confirmedAt) {
      push_timeline_item(items, *filing.confirmedAt, "filing", fmt::format("{} filing confirmed", type));
    }
  }
  for (const auto& entry : trail) push_timeline_item(items, entry.createdAt, "trail", trail_label(entry.action));
  // Byte order of the stored texts: a bare date sorts below the timestamps of
  // its own day, and equal times keep the order they were added in.
  std::ranges::stable_sort(items, [](const TimelineItem& a, const TimelineItem& b) { return a.at > b.at; });
  return items;
}

// Status precedence is overdue, then ready, then upcoming, then pending. With 3 documents, 1
// sign-off and 1 overdue deadline the status is "overdue" even though readyForFiling is true. With
// no sign-off and 2 upcoming deadlines it is "upcoming".
DashboardCompliance compliance_of(std::int64_t documents, std::int64_t sign_offs, std::int64_t overdue,
                                  std::int64_t upcoming) {
  const bool ready = documents > 0 && sign_offs > 0;
  std::string status = "pending";
  if (overdue > 0) {
    status = "overdue";
  } else if (ready) {
    status = "ready";
  } else if (upcoming > 0) {
    status = "upcoming";
  }
  return DashboardCompliance{.status = std::move(status),
                             .readyForFiling = ready,
                             .documents = documents,
                             .signOffs = sign_offs,
                             .overdue = overdue,
                             .upcoming = upcoming};
}

// The reads run in a fixed order, and the first error ends the call, so the lists after it are
// never read. today is passed only to list_deadlines.
Result<ClientDashboard, ClientError> build_client_dashboard(std::int64_t client_id, Date today) {
  auto client = engagements::load_client(client_id);
  if (!client) return unexpected(ClientError::from(client.error()));
  auto documents = engagements::list_documents(client_id);
  if (!documents) return unexpected(ClientError::from(documents.error()));
  auto sign_offs = engagements::list_sign_offs(client_id);
  if (!sign_offs) return unexpected(ClientError::from(sign_offs.error()));
  auto filings = secretary::list_filings(client_id);
  if (!filings) return unexpected(ClientError::from(filings.error()));
  auto deadlines = secretary::list_deadlines(client_id, today);
  if (!deadlines) return unexpected(ClientError::from(deadlines.error()));
  // The summary counts the very lists shown beside it.
  auto compliance = compliance_of(static_cast<std::int64_t>(documents->size()),
                                  static_cast<std::int64_t>(sign_offs->size()), deadlines->overdue, deadlines->upcoming);
  auto intake = intake::check_intake_completeness(client_id);
  if (!intake) return unexpected(ClientError::from(intake.error()));
  auto trail = auth::list_client_audit_trail(client_id);
  if (!trail) return unexpected(ClientError::from(trail.error()));
  auto email_logs = auth::list_email_logs(client_id);
  if (!email_logs) return unexpected(ClientError::from(email_logs.error()));

  // Built before the lists are moved into the result below. Reading them after those moves would
  // see moved-from vectors.
  auto timeline = build_client_timeline(*documents, *sign_offs, *filings, *trail);
  return ClientDashboard{.client = std::move(*client),
                         .compliance = std::move(compliance),
                         .intake = std::move(*intake),
                         .documents = std::move(*documents),
                         .signOffs = std::move(*sign_offs),
                         .filings = std::move(*filings),
                         .deadlines = std::move(deadlines->deadlines),
                         .timeline = std::move(timeline),
                         .emailLogs = std::move(*email_logs)};
}

}  // namespace orv::client
