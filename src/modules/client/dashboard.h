// The client's dashboard: everything the portal shows for one client in one
// answer, computed on every call and never stored.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/date.h"
#include "core/result.h"
#include "modules/client/client_error.h"
#include "records/account.h"
#include "records/dashboard.h"
#include "records/engagement.h"
#include "records/secretarial.h"

namespace orv::client {

using records::ClientDashboard;
using records::DashboardCompliance;
using records::TimelineItem;

// The register record, compliance summary, intake checklist, documents,
// sign-offs, filings, deadlines (live against `today`), timeline and e-mail
// log. The first list that cannot be read ends it: no partial dashboard.
Result<ClientDashboard, ClientError> build_client_dashboard(std::int64_t client_id, Date today);

// The compliance summary from the counts of documents, sign-offs and overdue
// and upcoming deadlines: its status word and readiness for filing.
DashboardCompliance compliance_of(std::int64_t documents, std::int64_t sign_offs, std::int64_t overdue,
                                  std::int64_t upcoming);

// The client's history, newest first; items of the same time keep documents
// before sign-offs before filings before audit rows.
std::vector<TimelineItem> build_client_timeline(const std::vector<records::Document>& documents,
                                                const std::vector<records::SignOff>& sign_offs,
                                                const std::vector<records::Filing>& filings,
                                                const std::vector<records::AuditTrailEntry>& trail);

// "SSM annual return", "LHDN tax", "EPF/SOCSO"; any other type as it is.
std::string filing_type_label(std::string_view filing_type);

void push_timeline_item(std::vector<TimelineItem>& items, std::string at, std::string_view kind, std::string label);

}  // namespace orv::client
