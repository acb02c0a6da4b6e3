// The client portal's dashboard: one record holding everything the portal
// shows for one client.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "records/account.h"
#include "records/engagement.h"
#include "records/field.h"
#include "records/secretarial.h"

namespace orv::records {

// Counts and a status for the dashboard's compliance panel.
struct DashboardCompliance {
  std::string status;  // "overdue", "ready", "upcoming" or "pending"
  // A separate flag beside status; nothing in this record derives one from the other.
  bool readyForFiling{};
  // Counts are signed 64-bit and zero on default construction.
  std::int64_t documents{};
  std::int64_t signOffs{};
  std::int64_t overdue{};
  std::int64_t upcoming{};

  static constexpr std::string_view kName = "DashboardCompliance";
  static constexpr auto fields() {
    return std::tuple{field("status", &DashboardCompliance::status),
                      field("readyForFiling", &DashboardCompliance::readyForFiling),
                      field("documents", &DashboardCompliance::documents),
                      field("signOffs", &DashboardCompliance::signOffs),
                      field("overdue", &DashboardCompliance::overdue),
                      field("upcoming", &DashboardCompliance::upcoming)};
  }
  bool operator==(const DashboardCompliance&) const = default;
};

// One entry of the dashboard's timeline; at is kept as text.
struct TimelineItem {
  std::string at;
  std::string kind;  // "document", "sign_off", "filing" or "trail"
  std::string label;

  static constexpr std::string_view kName = "TimelineItem";
  static constexpr auto fields() {
    return std::tuple{field("at", &TimelineItem::at), field("kind", &TimelineItem::kind),
                      field("label", &TimelineItem::label)};
  }
  bool operator==(const TimelineItem&) const = default;
};

// Gathers records from other headers: Client, CompletenessReport, Document and SignOff from
// engagement.h, EmailLog from account.h, and Filing and FilingDeadline from the secretarial
// header.
struct ClientDashboard {
  Client client;
  DashboardCompliance compliance;
  CompletenessReport intake;
  std::vector<Document> documents;
  std::vector<SignOff> signOffs;
  std::vector<Filing> filings;
  // A std::vector of FilingDeadline rather than the DeadlineList type.
  std::vector<FilingDeadline> deadlines;  // a plain list, not a DeadlineList
  std::vector<TimelineItem> timeline;     // newest first
  // E-mail log rows, which carry an optional clientId of their own.
  std::vector<EmailLog> emailLogs;

  static constexpr std::string_view kName = "ClientDashboard";
  // Lists every member, nested records and lists included, in member order.
  static constexpr auto fields() {
    return std::tuple{field("client", &ClientDashboard::client),
                      field("compliance", &ClientDashboard::compliance),
                      field("intake", &ClientDashboard::intake),
                      field("documents", &ClientDashboard::documents),
                      field("signOffs", &ClientDashboard::signOffs),
                      field("filings", &ClientDashboard::filings),
                      field("deadlines", &ClientDashboard::deadlines),
                      field("timeline", &ClientDashboard::timeline),
                      field("emailLogs", &ClientDashboard::emailLogs)};
  }
  // Compares nested records and vectors element by element in order, so the same items in another
  // order compare unequal.
  bool operator==(const ClientDashboard&) const = default;
};

}  // namespace orv::records
