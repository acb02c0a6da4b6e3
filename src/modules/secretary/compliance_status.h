// Where each client company stands for the secretary: its documents and
// sign-offs, its intake checklist, whether it has been released to the
// auditor, its overdue and upcoming deadlines, and the two readiness flags
// that follow (ready for audit: released with a complete intake; ready for
// filing: that, and signed off at least once). Reads only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "core/date.h"
#include "core/result.h"
#include "modules/secretary/secretary_error.h"
#include "records/secretarial.h"

namespace orv::secretary {

using records::ClientComplianceStatus;

// Whether a client (id, firm id) is to be reported; the others are skipped
// before any of their work is done.
using ClientFilter = std::function<bool(std::int64_t client_id, std::int64_t firm_id)>;

// One client (an id that names none answers an empty list) or every client,
// by name in byte order; `today` decides the deadline counts. The first
// failure ends the call.
Result<std::vector<ClientComplianceStatus>, SecretaryError> compliance_status(std::optional<std::int64_t> client_id,
                                                                              Date today,
                                                                              const ClientFilter& reported = {});

}  // namespace orv::secretary
