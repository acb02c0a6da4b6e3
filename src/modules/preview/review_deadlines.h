// The client's filing deadlines with their live status, as the checklist
// reads them.
#pragma once

#include <cstdint>
#include <vector>

#include "core/result.h"
#include "modules/preview/preview_error.h"
#include "records/secretarial.h"

namespace orv::preview {

Result<std::vector<records::FilingDeadline>, PreviewError> client_deadlines(std::int64_t client_id);

}  // namespace orv::preview
