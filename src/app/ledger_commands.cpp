// The ledger and compliance-check commands: batch validation, the per-company
// ledger files (create, save, freeze) and the SME audit-exemption triage. Open
// to an admin, accountant or auditor. A ledger is named by its company's name
// as text: when that is a registered client's, only its firm's staff reach it.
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
  // A ledger of a registered client is reached only by staff of its firm.
  const Access ledger = access::ledger_staff_in_scope;
  const auto company = [] { return arg<Text>("company").in_scope(MarkKind::LedgerCompany); };
  r.add(sync("validate_malaysian_batch", who, validate_batch, arg<ClientProfile>("profile"),
             arg<std::vector<RawRecord>>("records")));
  r.add(sync("save_validated_batch", ledger, storage::write_validated_batch, company(), arg<Text>("year"),
             arg<std::vector<RawRecord>>("records"), arg<std::vector<MissingFieldReport>>("findings")));
  r.add(sync("freeze_fiscal_ledger", ledger, storage::freeze_ledger, company(), arg<Text>("year"),
             arg<bool>("frozen")));
  r.add(sync("initialize_client_database", ledger, initialize_ledger, company(), arg<Text>("year")));
  r.add(sync("evaluate_malaysian_compliance", who, sme::evaluate_sme_exemption, arg<SmeEvaluationRequest>("req")));
}

}  // namespace orv::app
