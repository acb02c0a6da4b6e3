// The dashboard's own rules as tables: the order and labels of the client's
// timeline, the compliance status words and the filing-type labels.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "modules/client/dashboard.h"

namespace orv::client {
namespace {

using records::AuditTrailEntry;
using records::Document;
using records::Filing;
using records::SignOff;

// These helpers set only the time and the text that the expected labels use; fileKind and status
// are fixed filler.
Document document(std::string at, std::string name) {
  Document d;
  d.fileName = std::move(name);
  d.fileKind = "pdf";
  d.createdAt = std::move(at);
  return d;
}
SignOff sign_off(std::string at, std::optional<std::string> note) {
  SignOff s;
  s.signedAt = std::move(at);
  s.note = std::move(note);
  return s;
}
Filing filing(std::string type, std::optional<std::string> submitted, std::optional<std::string> confirmed) {
  Filing f;
  f.filingType = std::move(type);
  f.status = "draft";
  f.submittedAt = std::move(submitted);
  f.confirmedAt = std::move(confirmed);
  return f;
}
AuditTrailEntry trail(std::string at, std::string action) {
  AuditTrailEntry e;
  e.createdAt = std::move(at);
  e.action = std::move(action);
  // The expected labels never include this detail.
  e.detail = "never shown";
  return e;
}

TEST(ClientTimeline, NewestFirstWithEachSourcesLabel) {
  // Entries from all four sources share a time, which fixes the tie order.
  const auto items = build_client_timeline(
      {document("2025-06-30 09:15:00", "TB_2025.xlsx"), document("2025-06-01 08:00:00", "scan.png")},
      {sign_off("2025-07-01 10:00:00", std::nullopt), sign_off("2025-06-30 09:15:00", "FY2025 clean")},
      {filing("ssm_annual_return", "2025-07-02 11:00:00", "2025-07-03 12:00:00"),
       filing("custom_type", std::nullopt, "2025-06-30"), filing("lhdn_tax", std::nullopt, std::nullopt)},
      {trail("2025-06-30 09:15:00", "intake_complete"), trail("2025-05-01 00:00:00", "client_create")});

  // A filing gives one item for confirmed and one for submitted, and none when neither is set.
  // Known filing types get a label, while others show the raw type. A sign-off note follows a
  // dash.
  const std::vector<TimelineItem> expected = {
      {"2025-07-03 12:00:00", "filing", "SSM annual return filing confirmed"},
      {"2025-07-02 11:00:00", "filing", "SSM annual return filing submitted"},
      {"2025-07-01 10:00:00", "sign_off", "Auditor sign-off"},
      // Equal times: documents, then sign-offs, then filings, then trail rows.
      {"2025-06-30 09:15:00", "document", "Document added: TB_2025.xlsx"},
      {"2025-06-30 09:15:00", "sign_off", "Auditor sign-off \u2014 FY2025 clean"},
      {"2025-06-30 09:15:00", "trail", "Intake complete \u2014 client activated"},
      // A bare date sorts below the timestamps of its own day.
      {"2025-06-30", "filing", "custom_type filing confirmed"},
      {"2025-06-01 08:00:00", "document", "Document added: scan.png"},
      {"2025-05-01 00:00:00", "trail", "client_create"},
  };
  EXPECT_EQ(items, expected);
  EXPECT_TRUE(build_client_timeline({}, {}, {}, {}).empty());
}

TEST(ClientTimeline, EveryAuditActionWithALabel) {
  struct Case {
    const char* action;
    const char* label;
  };
  // Labels are looked up by exact action; an unlabelled action shows its own text.
  const Case cases[] = {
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
      {"client_validate", "client_validate"},  // no label: the action itself
      {"Invite_sent", "Invite_sent"},          // matched exactly
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    const auto items = build_client_timeline({}, {}, {}, {trail("2025-01-01 00:00:00", c.action)});
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].label, c.label);
    EXPECT_EQ(items[0].kind, "trail");
  }
}

TEST(ClientCompliance, StatusWordsFromTheCounts) {
  struct Case {
    std::int64_t documents, sign_offs, overdue, upcoming;
    const char* status;
    bool ready;
  };
  // Overdue wins whenever there is an overdue filing. Otherwise the status is ready with at least
  // one document and one sign-off, upcoming if there is an upcoming filing, and pending if none of
  // these hold. In this table, ready is true exactly when documents and sign-offs are both
  // nonzero, whatever the status.
  const Case cases[] = {
      {2, 1, 1, 0, "overdue", true},  // overdue wins, readiness stays
      {0, 0, 3, 5, "overdue", false},
      {1, 1, 0, 4, "ready", true},
      {0, 3, 0, 2, "upcoming", false},
      {3, 0, 0, 1, "upcoming", false},
      {1, 0, 0, 0, "pending", false},
      {0, 0, 0, 0, "pending", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.documents << "/" << c.sign_offs << "/" << c.overdue << "/" << c.upcoming);
    const auto summary = compliance_of(c.documents, c.sign_offs, c.overdue, c.upcoming);
    // The counts come back unchanged in the summary.
    EXPECT_EQ(summary, (DashboardCompliance{c.status, c.ready, c.documents, c.sign_offs, c.overdue, c.upcoming}));
  }
}

TEST(ClientTimeline, FilingTypeLabels) {
  EXPECT_EQ(filing_type_label("ssm_annual_return"), "SSM annual return");
  EXPECT_EQ(filing_type_label("lhdn_tax"), "LHDN tax");
  EXPECT_EQ(filing_type_label("epf_socso"), "EPF/SOCSO");
  // Matching is exact, so upper case and empty text fall through unchanged.
  EXPECT_EQ(filing_type_label("LHDN_TAX"), "LHDN_TAX");
  EXPECT_EQ(filing_type_label(""), "");
}

}  // namespace
}  // namespace orv::client
