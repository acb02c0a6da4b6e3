// The bulk intake of a batch of documents for one client company: each file
// within the uploader's role scope is copied, read by OCR when it is an
// image, classified, mined for particulars and directors and audited; then
// the client's checklist decides its status (which may give it a login and
// its filing deadlines).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "modules/intake/intake_error.h"
#include "records/engagement.h"

namespace orv::intake {

// The name a source file is classified, reported and audited under: the last
// component of its path when that is valid UTF-8, else none.
std::optional<std::string> source_file_name(std::string_view source_path);

// Paths named by the page must each be an existing regular file (no folder,
// device or FIFO); the first that is not refuses the whole batch before
// anything is read or written.
Result<void, IntakeError> require_existing_files(const std::vector<std::string>& sources);

// The client a batch (or a single registered document) is filed under: the
// given one, which must belong to the firm; else the firm's client named in
// the first file's name, or by the fallback name, found or created.
Result<records::Client, IntakeError> find_intake_client(std::int64_t firm_id, std::optional<std::int64_t> client_id,
                                                        const std::optional<std::string>& auto_create_name,
                                                        std::string_view first_file_name);

struct RegisteredFile {
  records::Document document;
  std::string category;
  std::string doc_type;
};

// Stores one file for the client and types it from its name and OCR text.
Result<RegisteredFile, IntakeError> register_intake_file(std::int64_t client_id,
                                                         std::optional<std::int64_t> uploaded_by,
                                                         const std::string& source_path);

// Files the batch. The firm, user and role are the signed-in uploader's; the
// role decides which files it may file and is written to the audit rows.
// A file already stored for the client (find_filed_copy) is reported as
// alreadyFiled and not stored again, so a batch may be sent once more, e.g.
// to activate a client once its login's setting exists. The first failure
// ends the batch: what was filed before it stays.
Result<records::IntakeUploadResult, IntakeError> process_intake_upload(std::int64_t firm_id, std::int64_t user_id,
                                                                       const std::string& role,
                                                                       std::optional<std::int64_t> client_id,
                                                                       const std::optional<std::string>& auto_create_name,
                                                                       const std::vector<std::string>& sources);

}  // namespace orv::intake
