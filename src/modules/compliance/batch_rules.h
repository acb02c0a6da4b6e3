// The record-keeping and e-invoicing rules a ledger batch is checked against
// before it is saved: company-level audit warnings, per-record findings, a
// go/no-go flag and the statutory due dates. Writes nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/date.h"
#include "core/result.h"
#include "records/ledger.h"

namespace orv::compliance {

inline constexpr std::string_view kInvalidFyeDate = "fye_date must be a valid YYYY-MM-DD date";

// The report holds the records as given (moved in), the findings in rule
// order and the due dates counted from `today`; the only error is an FYE that
// is not a date.
Result<records::BatchValidationResponse, std::string> check_ledger_batch(const records::ClientProfile& profile,
                                                                         std::vector<records::RawRecord> rows,
                                                                         Date today);

records::MissingFieldReport critical_finding(std::uint64_t row_index, std::string_view invoice_num,
                                             std::string_view field_name, std::string reason);
// A company-level finding: row 0 and an empty invoice number.
records::MissingFieldReport warning_finding(std::string_view field_name, std::string reason);

}  // namespace orv::compliance
