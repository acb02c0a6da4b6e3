// The ledger and compliance-check commands: batch validation, the per-company
// ledger files (create, save, freeze) and the SME audit-exemption triage. Open
// to an admin, accountant or auditor; none of them names a client or firm.
#include <string>
#include <vector>

#include "app/commands.h"
#include "modules/compliance/batch_rules.h"
#include "modules/sme/sme_triage.h"
#include "modules/storage/ledger_store.h"

namespace orv::app {
namespace {

using records::ClientProfile;
using records::MissingFieldReport;
using records::RawRecord;
using records::SmeEvaluationRequest;
using storage::StorageError;
using Text = std::string;

Result<records::BatchValidationResponse, std::string> validate_batch(Call& call, const ClientProfile& profile,
                                                                     std::vector<RawRecord> rows) {
  return compliance::check_ledger_batch(profile, std::move(rows), call.today());
}

Result<Text, StorageError> initialize_ledger(const Text& company, const Text& year) {
  auto path = storage::create_ledger_database(company, year);
  if (!path) return unexpected(path.error());
  return path->string();
}

}  // namespace

void add_ledger_commands(Registry& r) {
  const Access who = access::ledger_staff;
  r.add(sync("validate_malaysian_batch", who, validate_batch, arg<ClientProfile>("profile"),
             arg<std::vector<RawRecord>>("records")));
  r.add(sync("save_validated_batch", who, storage::write_validated_batch, arg<Text>("company"), arg<Text>("year"),
             arg<std::vector<RawRecord>>("records"), arg<std::vector<MissingFieldReport>>("findings")));
  r.add(sync("freeze_fiscal_ledger", who, storage::freeze_ledger, arg<Text>("company"), arg<Text>("year"),
             arg<bool>("frozen")));
  r.add(sync("initialize_client_database", who, initialize_ledger, arg<Text>("company"), arg<Text>("year")));
  r.add(sync("evaluate_malaysian_compliance", who, sme::evaluate_sme_exemption, arg<SmeEvaluationRequest>("req")));
}

}  // namespace orv::app
