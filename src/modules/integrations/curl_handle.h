// Owned libcurl handles, and the settings every connection shares: TLS
// verification on, an optional extra trusted CA (tests only), no signals.
#pragma once

#include <curl/curl.h>

#include <memory>
#include <optional>
#include <string>

namespace orv::integrations {

struct CurlEasyCleanup {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct CurlListCleanup {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct CurlMimeCleanup {
  void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};

using CurlEasy = std::unique_ptr<CURL, CurlEasyCleanup>;
using CurlList = std::unique_ptr<curl_slist, CurlListCleanup>;
using CurlMime = std::unique_ptr<curl_mime, CurlMimeCleanup>;

// A fresh handle (libcurl's global state set up once per process), with the
// common options applied; null when libcurl cannot make one.
CurlEasy new_connection(const std::optional<std::string>& extra_ca_file, char* error_buffer);

// Appends one line to a header or recipient list; false when out of memory.
bool append(CurlList& list, const std::string& line);

}  // namespace orv::integrations
