// The intake checklist: a client's intake is complete when it holds at least
// one document of each of five document types. The report says, item by
// item, whether the client has such documents ("present"), has documents but
// none of this type ("missing"), or has no documents at all ("pending").
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "modules/intake/classify.h"
#include "modules/intake/intake_error.h"
#include "records/engagement.h"

namespace orv::intake {

struct ChecklistEntry {
  std::string_view key;  // a document type
  std::string_view label;
};

// The checklist in its fixed order, the same for every client.
inline constexpr std::array<ChecklistEntry, 5> kChecklist = {{
    {kFinancialStatements, "Financial statements"},
    {kSsmAnnualReturn, "Annual return (SSM)"},
    {kTaxFilings, "Tax filings (LHDN)"},
    {kPayroll, "Payroll / EPF / SOCSO"},
    {kGovernanceDocs, "Governance docs"},
}};

inline constexpr std::string_view kPresent = "present";
inline constexpr std::string_view kMissing = "missing";
inline constexpr std::string_view kPending = "pending";

// The client's checklist from its stored documents. The client is not looked
// up: an id that names none has five pending items.
Result<records::CompletenessReport, IntakeError> check_intake_completeness(std::int64_t client_id);

// The keys of the present items, and of the others, in checklist order.
std::vector<std::string> present_checklist_keys(const std::vector<records::CompletenessItem>& items);
std::vector<std::string> unmet_checklist_keys(const std::vector<records::CompletenessItem>& items);

}  // namespace orv::intake
