/*
 * Serves the embedded front-end files to WebKit through a custom URI scheme. register_asset_scheme
 * installs serve as the scheme's handler and marks the scheme secure and CORS-enabled. serve
 * checks that the request URI starts with the origin plus a slash, unescapes the path, then looks
 * up and decodes the asset. Every outcome, success or failure, is answered through finish, which
 * builds a response with a status, a content type, and Content-Type and Content-Security-Policy
 * headers.
 */
#include "shell/uri_scheme.h"

#include <memory>
#include <string>

#include "shell/assets.h"
#include "shell/content_policy.h"

namespace orv::shell {
namespace {

// The body is moved onto the heap, and the GBytes deletes it when its last reference goes, so the
// stream reads the text without copying it. The references this function takes are released at its
// end.
void finish(WebKitURISchemeRequest* request, int status, std::string_view mime, std::string body) {
  auto* owned = new std::string(std::move(body));
  GBytes* bytes = g_bytes_new_with_free_func(owned->data(), owned->size(),
                                             [](gpointer p) { delete static_cast<std::string*>(p); }, owned);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(status), nullptr);
  const std::string full_type(mime);
  // For "text/plain; charset=utf-8" the bare type is "text/plain". With no ';', find gives npos
  // and substr keeps the whole text.
  const std::string bare_type = full_type.substr(0, full_type.find(';'));
  webkit_uri_scheme_response_set_content_type(response, bare_type.c_str());
  // fetch() sees only the headers given here, so Content-Type goes in too.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", full_type.c_str());
  soup_message_headers_append(headers, "Content-Security-Policy", kContentSecurityPolicy);
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

void serve(WebKitURISchemeRequest* request, gpointer) {
  const std::string uri = webkit_uri_scheme_request_get_uri(request);
  const std::string prefix = std::string(kOrigin) + "/";
  // A URI outside the origin, such as another host, answers 404 before the path is read.
  if (uri.compare(0, prefix.size(), prefix) != 0) {
    finish(request, 404, "text/plain; charset=utf-8", "not found");
    return;
  }
  std::unique_ptr<char, decltype(&g_free)> path(
      g_uri_unescape_string(webkit_uri_scheme_request_get_path(request), nullptr), g_free);
  // A path that fails to unescape gives null and is answered like an unknown asset, with a 404.
  const EmbeddedAsset* asset = path ? find_asset(path.get()) : nullptr;
  if (!asset) {
    finish(request, 404, "text/plain; charset=utf-8", "not found");
    return;
  }
  auto bytes = decode_asset(*asset);
  if (!bytes) {
    // A decoding failure answers 500, with the error text as the body.
    finish(request, 500, "text/plain; charset=utf-8", bytes.error());
    return;
  }
  finish(request, 200, asset->mime, std::move(*bytes));
}

}  // namespace

void register_asset_scheme(WebKitWebContext* context) {
  const std::string scheme(kScheme);
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace orv::shell
