// One POST over HTTPS with a bearer key, answering the body of a 2xx answer.
// A new connection every call; redirects are not followed.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/result.h"
#include "modules/integrations/integration_error.h"

namespace orv::integrations {

struct HttpsPost {
  std::string url;
  std::string bearer_key;
  std::optional<std::string> extra_ca_file;
  std::optional<std::string> json_body;                          // sent as application/json
  std::vector<std::pair<std::string, std::string>> form_fields;  // else sent as multipart/form-data
  std::optional<std::string> accept;
};

// How an answer body that breaks off is reported.
enum class BodyFailure { AsNetwork, AsUnexpectedResponse };

// The body of a 2xx answer. Failures: Network "builder error..." (the request
// cannot be built: a key holding control characters, an unusable URL),
// Network "error sending request for url (...)..." (no answer), Http (status
// outside 200-299, body unread), and "request or response body error..."
// as `body_failure` says. No error text ever holds the key.
Result<std::string, IntegrationError> https_post(const HttpsPost& request, BodyFailure body_failure);

// True when `key` holds a byte below 0x20 or DEL: such a key could split the
// Authorization header.
bool has_control_character(const std::string& key);

}  // namespace orv::integrations
