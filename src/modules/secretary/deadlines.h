// Filing deadlines: at most one per client and filing type, seeded from the
// client's financial year end and entity type. Every read gives each deadline
// a live status against today's date and the client's filings; the client
// portal, the accounts preview and the readiness view read this list, and a
// completed intake seeds it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/date.h"
#include "core/result.h"
#include "modules/secretary/secretary_error.h"
#include "records/secretarial.h"

namespace orv::secretary {

using records::DeadlineList;
using records::FilingDeadline;

// The status of a deadline whose filing is not yet handed in: "overdue" when
// due before today, "upcoming" when due today or within 30 days, "pending"
// when later or when the due date is no "YYYY-MM-DD" date.
std::string_view open_deadline_status(std::string_view due_date, Date today);

// Whether a filing handed in on `filed_on` (a date, or a "YYYY-MM-DD hh:mm:ss"
// time stamp whose date counts) belongs to the period of a deadline: after
// the due date less twelve months. A year's return filed on time thus never
// counts for the next year's deadline. Nothing unreadable belongs anywhere.
bool filed_within_period(std::string_view due_date, std::string_view filed_on);

// The live status: "done" once the latest submitted or confirmed filing of
// the deadline's client and type (dated by its submission, else its
// confirmation) was filed within the deadline's period, else the open status.
std::string_view deadline_status(std::string_view due_date, const std::optional<std::string>& last_filed_on,
                                 Date today);

// The deadlines with their overdue and upcoming counts, for a list read (or
// filtered) by the caller.
DeadlineList tally_deadlines(std::vector<FilingDeadline> deadlines);

// One client's deadlines, or every client's, earliest due date first, each
// with its deadline_status. Every view of deadlines (the secretary's list and
// readiness, the client dashboard, the accounts preview's checklist) reads it.
Result<DeadlineList, SecretaryError> list_deadlines(std::optional<std::int64_t> client_id, Date today);

// Replaces the client's deadlines by those derived from its FYE (SSM annual
// return, LHDN tax return, EPF/SOCSO) in one transaction, so a failure leaves
// the earlier set in place. Answers how many were written.
Result<std::size_t, SecretaryError> seed_deadlines(std::int64_t client_id);

// The 15th of the month after a (trimmed) "YYYY-MM-DD" date; none for any
// other text.
std::optional<std::string> fifteenth_of_next_month(std::string_view date);

}  // namespace orv::secretary
