// The SME audit-exemption triage: for one entity and financial year, whether
// a statutory audit is needed (dormant, small and very low figures, a full
// audit, or no company at all), with planning materiality for a full audit.
// Every evaluation is written to the evaluation log.
#pragma once

#include <string>
#include <string_view>

#include "core/result.h"
#include "modules/sme/sme_error.h"
#include "records/review.h"

namespace orv::sme {

// The four digits of a trimmed "YYYY" or "YYYY-MM-DD" (the parts after the
// year are only checked for their shape).
Result<std::string, SmeTriageError> fye_year(std::string_view fye);

// Planning materiality from the current year, in sen: 5% of a profit before
// tax, else 1% of revenue; performance 75% of that; de minimis 0.05% of the
// same base. Intermediates are 128-bit, so no figure can overflow.
records::Materiality planning_materiality(const records::YearFigures& current);

Result<records::SmeEvaluationResult, SmeTriageError> evaluate_sme_exemption(
    const records::SmeEvaluationRequest& request);

}  // namespace orv::sme
