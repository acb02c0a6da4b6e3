// The evaluation log: one row per SME triage in sme_triage.db, with the
// request as the records layer writes it. Rows are only ever added.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "core/result.h"
#include "modules/sme/sme_error.h"
#include "records/review.h"

namespace orv::sme {

// ORVELLINE_EVAL_DIR (an empty value is the current folder), else
// <data>/orvelline_modular/evaluations.
std::filesystem::path evaluation_dir();

Result<void, SmeTriageError> log_sme_evaluation(const records::SmeEvaluationRequest& request,
                                                std::string_view fye_year, std::string_view route,
                                                const records::SmePillars& pillars,
                                                const std::optional<records::Materiality>& materiality);

}  // namespace orv::sme
