#include "modules/integrations/curl_handle.h"

#include <mutex>

namespace orv::integrations {

CurlEasy new_connection(const std::optional<std::string>& extra_ca_file, char* error_buffer) {
  static std::once_flag global_init;
  std::call_once(global_init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

  CurlEasy handle(curl_easy_init());
  if (!handle) return handle;
  CURL* h = handle.get();
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error_buffer);
  error_buffer[0] = '\0';
  // Worker threads: time-outs must not rely on SIGALRM.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  // The system roots stay trusted through the CA folder; the file adds one.
  if (extra_ca_file) curl_easy_setopt(h, CURLOPT_CAINFO, extra_ca_file->c_str());
  return handle;
}

bool append(CurlList& list, const std::string& line) {
  curl_slist* grown = curl_slist_append(list.get(), line.c_str());
  if (!grown) return false;
  list.release();
  list.reset(grown);
  return true;
}

}  // namespace orv::integrations
