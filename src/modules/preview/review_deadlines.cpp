#include "modules/preview/review_deadlines.h"

namespace orv::preview {

// WIP: replaced by the secretarial deadline list when it lands.
Result<std::vector<records::FilingDeadline>, PreviewError> client_deadlines(std::int64_t) { return {}; }

}  // namespace orv::preview
