// A client's own upload from the portal: the file is filed like an intake
// document (any type: no role scope), the client's intake status is weighed
// again, and the client is mailed a confirmation that is logged whatever
// becomes of it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/result.h"
#include "modules/client/client_error.h"
#include "records/engagement.h"

namespace orv::client {

inline constexpr std::string_view kUploadConfirmation = "upload_confirmation";

std::string upload_confirmation_subject(std::string_view file_name);
std::string upload_confirmation_body(std::string_view client_name, std::string_view file_name);

// Stores the file for the client as uploaded by the user and answers the
// document, its OCR text and the note on the confirmation mail. A failed mail
// does not fail the upload; nothing done before a later failure is undone.
Result<records::ClientUploadResult, ClientError> upload_client_document(std::int64_t client_id,
                                                                        std::int64_t user_id,
                                                                        const std::string& path);

// Mails (or skips, without an address) the confirmation of one stored file,
// logs the outcome and answers the note shown to the client.
Result<std::string, ClientError> send_upload_confirmation(const records::Client& client,
                                                          std::string_view file_name);

}  // namespace orv::client
