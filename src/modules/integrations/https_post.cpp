/*
 * Performs one HTTPS POST with libcurl and sorts the outcome into IntegrationError kinds.
 * https_post checks the key, builds the header list, and takes a configured handle from
 * new_connection. It then attaches either a JSON body or a multipart form, and on_body collects
 * the answer into a string. After the transfer the HTTP status is examined before the curl result
 * code, and every error text built from the URL or curl's message passes through without_secret.
 */
#include "modules/integrations/https_post.h"

#include <algorithm>
#include <string_view>

#include <fmt/format.h>

#include "modules/integrations/curl_handle.h"

namespace orv::integrations {
namespace {

size_t on_body(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  // Returning fewer bytes than given would make libcurl abort the transfer with a write error.
  return size * count;
}

std::string with_cause(std::string_view kind, std::string_view cause) {
  // An empty cause yields the bare kind, for example "builder error" rather than "builder error:
  // ".
  if (cause.empty()) return std::string(kind);
  return fmt::format("{}: {}", kind, cause);
}

IntegrationError builder_error(std::string_view cause) {
  return IntegrationError::network(with_cause("builder error", cause));
}

}  // namespace

bool has_control_character(const std::string& key) {
  return std::any_of(key.begin(), key.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
  });
}

Result<std::string, IntegrationError> https_post(const HttpsPost& request, BodyFailure body_failure) {
  // This check runs before any header is built, so a key holding CR or LF never reaches the header
  // list.
  if (has_control_character(request.bearer_key)) {
    return unexpected(builder_error("the service key holds a control character"));
  }
  // Everything the handle points at outlives it.
  CurlList headers;
  // An empty "Expect:" stops libcurl from adding its own Expect: 100-continue header to the POST.
  bool built = append(headers, "Authorization: Bearer " + request.bearer_key) && append(headers, "Expect:");
  if (request.accept) built = built && append(headers, "Accept: " + *request.accept);
  if (request.json_body) built = built && append(headers, "Content-Type: application/json");
  if (!built) return unexpected(builder_error("out of memory"));
  CurlMime form;
  std::string body;
  char curl_error[CURL_ERROR_SIZE];
  CurlEasy handle = new_connection(request.extra_ca_file, curl_error);
  if (!handle) return unexpected(builder_error("cannot create an HTTP client"));
  CURL* h = handle.get();

  if (request.json_body) {
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.json_body->data());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.json_body->size()));
  } else {
    form.reset(curl_mime_init(h));
    if (!form) return unexpected(builder_error("out of memory"));
    for (const auto& [name, value] : request.form_fields) {
      curl_mimepart* part = curl_mime_addpart(form.get());
      if (!part || curl_mime_name(part, name.c_str()) != CURLE_OK ||
          curl_mime_data(part, value.data(), value.size()) != CURLE_OK) {
        return unexpected(builder_error("out of memory"));
      }
    }
    curl_easy_setopt(h, CURLOPT_MIMEPOST, form.get());
  }

  // POST: the body options above choose the method.
  curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);

  const CURLcode code = curl_easy_perform(h);
  // When libcurl filled its error buffer, that more specific message is used; otherwise the
  // generic text for the code is used.
  const std::string_view curl_text = curl_error[0] != '\0' ? curl_error : curl_easy_strerror(code);
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);

  // A status of 0 means no HTTP answer arrived at all.
  if (status == 0) {
    if (code == CURLE_URL_MALFORMAT || code == CURLE_UNSUPPORTED_PROTOCOL) {
      return unexpected(builder_error(without_secret(std::string(curl_text), request.bearer_key)));
    }
    const auto text = with_cause(fmt::format("error sending request for url ({})", request.url), curl_text);
    return unexpected(IntegrationError::network(without_secret(text, request.bearer_key)));
  }
  // A non-2xx status takes precedence over a body transfer error, and any partial body is dropped.
  if (status < 200 || status > 299)
    return unexpected(IntegrationError::http(static_cast<std::uint16_t>(status)));
  if (code != CURLE_OK) {
    const auto text =
        without_secret(with_cause("request or response body error", curl_text), request.bearer_key);
    return unexpected(body_failure == BodyFailure::AsNetwork ? IntegrationError::network(text)
                                                             : IntegrationError::unexpected(text));
  }
  return body;
}

}  // namespace orv::integrations
