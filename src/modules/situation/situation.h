// The financial situation of one client on the company situation screen: the
// accounts preview with the client's figures, growth, health texts and
// insights. The figures are those saved in `financial_summary`; until the
// first save they are read from the documents' OCR text on every preview.
// The two confirmations that release needs are stamped here.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/date.h"
#include "core/result.h"
#include "modules/situation/situation_error.h"
#include "records/review.h"

namespace orv::situation {

enum class ReviewStamp { PreviewConfirmed, ComplianceValidated };

// Reads only.
Result<records::SituationPreview, SituationError> build_situation_preview(std::int64_t client_id, Date today);

// Stores all eight figures (replacing any earlier ones) for `req.userId`
// acting as `role`, then answers the preview.
Result<records::SituationPreview, SituationError> save_financial_figures(const records::SaveFiguresRequest& req,
                                                                         std::string_view role, Date today);

// Sets the stamp's time to now; the rest of the client's review is kept.
Result<void, SituationError> stamp_client_review(std::int64_t client_id, std::int64_t user_id, std::string_view role,
                                                 ReviewStamp stamp);

}  // namespace orv::situation
