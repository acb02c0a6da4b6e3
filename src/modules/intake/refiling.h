// A batch handed in again (after an activation that waited for its setting,
// say) must not store its files a second time. A source counts as already
// filed for a client when one of the client's documents was recorded under
// the same file name and its stored copy holds the very same bytes; a file
// that differs in name or content is a new document.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/result.h"
#include "modules/intake/intake_error.h"
#include "records/engagement.h"

namespace orv::intake {

struct FiledCopy {
  records::Document document;
  std::optional<std::string> category;
  std::optional<std::string> doc_type;
};

// The client's document (the newest, when several) that already holds the
// source file; none when it has not been filed for that client.
Result<std::optional<FiledCopy>, IntakeError> find_filed_copy(std::int64_t client_id, const std::string& source_path);

}  // namespace orv::intake
