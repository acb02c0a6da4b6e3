// The accountant's accounts preview of one client before the auditor may
// start: entity class and statutory checklist with the accountant's
// corrections, the overall verdict, the review (override, note, corrections),
// the two confirmations of the financial situation, the release and the
// client's documents. The review lives in `client_reviews`, the release in
// the client's `released_at` and `released_by`.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/date.h"
#include "core/result.h"
#include "modules/preview/preview_error.h"
#include "modules/preview/review_audit.h"
#include "records/review.h"

namespace orv::preview {

// Reads only. Deadlines are overdue when due before `today`.
Result<records::AccountsPreview, PreviewError> build_accounts_preview(std::int64_t client_id, Date today);

// Replaces the override, note and item corrections as a whole; the
// confirmations are kept. The override must be empty or exactly "sdn_bhd",
// "plt" or "private_other". The reviewer is `req.userId` acting as `role`.
Result<records::AccountsPreview, PreviewError> save_client_review(const records::ReviewSaveRequest& req,
                                                                  std::string_view role, Date today);

// Releases the client to the auditor when the preview allows it; otherwise
// refuses with the first reason and writes nothing.
Result<records::AccountsPreview, PreviewError> release_client(std::int64_t client_id, const Reviewer& reviewer,
                                                              Date today);

}  // namespace orv::preview
