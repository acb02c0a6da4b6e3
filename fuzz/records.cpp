// Bytes -> JSON -> every record reader -> writer. Whatever the page sends, the
// readers answer a value or an error text and never crash; whatever they
// accept, the writer turns into JSON that reads back to the same value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "records/records.h"

namespace {

using namespace orv::records;
using nlohmann::json;

void must(bool condition) {
  if (!condition) std::abort();
}

// Reads `value` as T; a value that reads must write as JSON that reads back
// to the same value and writes the same text again.
template <class T>
void exercise(const json& value) {
  const auto result = read_as<T>(value);
  if (!result) {
    must(!result.error().empty());
    return;
  }
  const std::string written = to_json_text(*result);
  const json reparsed = json::parse(written, nullptr, false);
  must(!reparsed.is_discarded());
  const auto again = read_as<T>(reparsed);
  must(again.has_value());
  must(to_json_text(*again) == written);
}

template <class... Ts>
void exercise_all(const json& value) {
  (exercise<Ts>(value), ...);
  (exercise<std::vector<Ts>>(value), ...);
  (exercise<std::optional<Ts>>(value), ...);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const json value = json::parse(data, data + size, nullptr, false);
  if (value.is_discarded()) return 0;

  (void)describe(value);
  // The free value writer gives JSON that writes the same text again.
  std::string free_text;
  write_free_value(free_text, value);
  const json free_reparsed = json::parse(free_text, nullptr, false);
  must(!free_reparsed.is_discarded());
  std::string free_again;
  write_free_value(free_again, free_reparsed);
  must(free_again == free_text);

  exercise_all<std::string, std::int64_t, std::uint64_t, std::uint32_t, bool, TextMap, Bytes>(value);
  exercise_all<CreateUserRequest, FirmRoleInput, CreateClientRequest, ClientHintRequest, AddDocumentRequest,
               SignOffRequest, ClientProfile, RawRecord, MissingFieldReport, SmeEvaluationRequest, YearFigures,
               ReviewSaveRequest, SaveFiguresRequest, FinancialFigures, FilingSaveRequest, GovernanceAddRequest>(
      value);
  // The result records go through the same engine; reading them exercises
  // nested records, array-written records and free values in every position.
  exercise_all<Firm, FirmRole, User, AuditTrailEntry, EmailLog, SeedSummary, LoginResponse, Client, Document,
               SignOff, CompletenessReport, ClientHint, DocumentRegistration, IntakeUploadResult,
               ClientUploadResult, ClientDocumentCount, BatchValidationResponse, BatchSaveResult,
               LedgerFreezeResult, AccountsPreview, SituationPreview, SmeEvaluationResult, Filing,
               GovernanceRecord, DeadlineList, ClientComplianceStatus, ClientDashboard>(value);
  return 0;
}
