// The company secretary's work: statutory filings and their confirmation,
// filing deadlines and the governance register.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/scope.h"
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

// A filtered listing: staff other than an admin keep the rows of their firms'
// clients only, with or without a client filter.
template <class Row, class List>
Result<std::vector<Row>, std::string> in_scope_only(Call& call, List list, OptionalId client) {
  auto scope = CallerScope::of(call);
  if (!scope) return unexpected(std::move(scope.error()));
  auto rows = list(client);
  if (!rows) return unexpected(rows.error().display());
  auto kept = keep_reached_by_client_id(*scope, *rows, [](const Row& row) { return row.clientId; });
  if (!kept) return unexpected(std::move(kept.error()));
  return std::move(*rows);
}

Result<std::vector<records::Filing>, std::string> list_filings(Call& call, OptionalId client) {
  return in_scope_only<records::Filing>(call, secretary::list_filings, client);
}

Result<std::vector<records::GovernanceRecord>, std::string> list_governance(Call& call, OptionalId client) {
  return in_scope_only<records::GovernanceRecord>(call, secretary::list_governance_records, client);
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
