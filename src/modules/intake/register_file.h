// One file filed for a client through the intake: stored as a document
// (copied, read by OCR when it is an image), then typed and categorised from
// its name and text. The bulk intake and the client's own upload share it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/result.h"
#include "modules/intake/intake_error.h"
#include "records/engagement.h"

namespace orv::intake {

struct RegisteredFile {
  records::Document document;  // as stored, before it was typed
  std::string category;
  std::string doc_type;
};

// The name a source is filed and classified under: its last path component,
// or "document" when it has none that is valid UTF-8.
std::string intake_file_name(const std::string& source_path);

Result<RegisteredFile, IntakeError> register_intake_file(std::int64_t client_id,
                                                         std::optional<std::int64_t> uploaded_by,
                                                         const std::string& source_path);

}  // namespace orv::intake
