// The company secretary's work: statutory filings and their confirmation,
// filing deadlines, the governance register, the readiness of each client,
// the confirmation mail and the AI check of a filing.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/scope.h"
#include "modules/secretary/compliance_status.h"
#include "modules/secretary/deadlines.h"
#include "modules/secretary/filing_check.h"
#include "modules/secretary/filing_notice.h"
#include "modules/secretary/filings.h"
#include "modules/secretary/governance.h"
#include "records/secretarial.h"

namespace orv::app {
namespace {

using records::FilingSaveRequest;
using records::GovernanceAddRequest;
using Id = std::int64_t;
using OptionalId = std::optional<std::int64_t>;
using OptionalText = std::optional<std::string>;

// Staff other than an admin see only the rows of their firms' clients, with
// or without a client filter.
Result<std::vector<records::Filing>, std::string> list_filings(Call& call, OptionalId client) {
  return rows_in_scope(call, secretary::list_filings(client), [](const records::Filing& f) { return f.clientId; });
}

Result<std::vector<records::GovernanceRecord>, std::string> list_governance(Call& call, OptionalId client) {
  return rows_in_scope(call, secretary::list_governance_records(client),
                       [](const records::GovernanceRecord& g) { return g.clientId; });
}

// The counts follow the rows the caller keeps. Today is the call's local date.
Result<records::DeadlineList, std::string> list_deadlines(Call& call, OptionalId client) {
  auto list = secretary::list_deadlines(client, call.today());
  if (!list) return unexpected(list.error().display());
  auto kept = rows_in_scope(call, Result<std::vector<records::FilingDeadline>, secretary::SecretaryError>(
                                      std::move(list->deadlines)),
                            [](const records::FilingDeadline& d) { return d.clientId; });
  if (!kept) return unexpected(std::move(kept.error()));
  return secretary::tally_deadlines(std::move(*kept));
}

// Only the clients the caller reaches are worked out, with or without a
// client filter.
Result<std::vector<records::ClientComplianceStatus>, std::string> compliance_status(Call& call, OptionalId client) {
  auto scope = CallerScope::of(call);
  if (!scope) return unexpected(std::move(scope.error()));
  auto statuses = secretary::compliance_status(
      client, call.today(), [&](Id id, Id firm) { return scope->reaches(ClientRef{id, firm}); });
  if (!statuses) return unexpected(statuses.error().display());
  return std::move(*statuses);
}

Result<std::string, secretary::SecretaryError> notify_client(Id filing_id) {
  auto target = secretary::filing_for_notify(filing_id);
  if (!target) return unexpected(std::move(target.error()));
  return secretary::notify_filing_confirmation(target->filing, target->client);
}

}  // namespace

void add_secretary_commands(Registry& r) {
  r.add(sync("sec_list_filings", access::staff_filtered, list_filings, arg<OptionalId>("clientId")));
  // An update names its filing by id; the client it names is checked as well.
  r.add(sync("sec_save_filing", access::secretary_in_scope, secretary::save_filing,
             arg<FilingSaveRequest>("req")
                 .acting_user(&FilingSaveRequest::submittedBy)
                 .in_scope(&FilingSaveRequest::clientId)
                 .in_scope(&FilingSaveRequest::id, MarkKind::FilingId)));
  r.add(sync("sec_confirm_filing", access::secretary_in_scope, secretary::confirm_filing,
             arg<Id>("filingId").in_scope(MarkKind::FilingId), arg<OptionalId>("secretaryId").acting_user()));
  r.add(async("sec_validate_filing", access::secretary_in_scope, secretary::validate_filing,
              arg<Id>("filingId").in_scope(MarkKind::FilingId), arg<std::string>("provider")));
  // Sent while the caller waits: the answer says whether the mail went.
  r.add(sync("sec_notify_client", access::secretary_in_scope, notify_client,
             arg<Id>("filingId").in_scope(MarkKind::FilingId))
            .waits_outside());
  r.add(sync("sec_list_deadlines", access::staff_filtered, list_deadlines, arg<OptionalId>("clientId")));
  r.add(sync("sec_seed_deadlines", access::secretary_in_scope, secretary::seed_deadlines,
             arg<Id>("clientId").in_scope()));
  r.add(sync("sec_compliance_status", access::staff_filtered, compliance_status, arg<OptionalId>("clientId")));
  r.add(sync("sec_governance_list", access::staff_filtered, list_governance, arg<OptionalId>("clientId")));
  r.add(sync("sec_governance_add", access::secretary_in_scope, secretary::add_governance_record,
             arg<GovernanceAddRequest>("req")
                 .acting_user(&GovernanceAddRequest::updatedBy)
                 .in_scope(&GovernanceAddRequest::clientId)));
  r.add(sync("sec_governance_update", access::secretary_in_scope, secretary::update_governance_record,
             arg<Id>("recordId").in_scope(MarkKind::GovernanceRecordId), arg<OptionalText>("detail"),
             arg<OptionalId>("updatedBy").acting_user()));
}

}  // namespace orv::app
