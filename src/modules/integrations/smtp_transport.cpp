/*
 * Sends one prepared message to one recipient through libcurl's SMTP support. submit builds the
 * relay URL, the envelope and the recipient list. It wires a read callback that feeds the message
 * from a shrinking view and a header callback that collects the server's replies into a ReplyLog,
 * then runs one blocking transfer. On failure, failure_text turns the curl code and the last
 * complete reply into the relay's error wording. The password is stripped from that text before it
 * is returned.
 */
#include "modules/integrations/smtp_transport.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include <fmt/format.h>

#include "modules/integrations/curl_handle.h"

namespace orv::integrations {
namespace {

// Applied to connecting, to waiting for each server response and to the low-speed window.
constexpr long kNetworkTimeoutSeconds = 60;

// The server's replies as they arrive; a multi-line reply is joined with spaces.
struct ReplyLog {
  int code = 0;         // of the last complete reply
  std::string text;     // of the last complete reply
  std::string pending;  // lines of a reply still continuing ("250-...")

  // Lines not starting with three digits are ignored. For "250-PIPELINING" then "250 AUTH PLAIN",
  // pending grows to "PIPELINING AUTH PLAIN" and code becomes 250 on the second line.
  void take(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
      line.remove_suffix(1);
    if (line.size() < 3 ||
        !std::all_of(line.begin(), line.begin() + 3, [](char c) { return c >= '0' && c <= '9'; })) {
      return;
    }
    // The text starts after the code and its separator at index 3; a bare "250" adds nothing.
    const std::string_view rest = line.size() > 4 ? line.substr(4) : std::string_view{};
    if (!pending.empty() && !rest.empty()) pending += ' ';
    pending += rest;
    // A '-' at index 3 marks a continuation line, so code and text keep the previous complete
    // reply until the final line arrives.
    if (line.size() > 3 && line[3] == '-') return;
    code = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
    // Clearing after the move leaves pending empty for the next reply.
    text = std::move(pending);
    pending.clear();
  }
};

// libcurl delivers SMTP server replies through the header callback; returning the full byte count
// lets the transfer go on, while any other value makes libcurl abort it.
size_t on_reply(char* data, size_t size, size_t count, void* user) {
  static_cast<ReplyLog*>(user)->take(std::string_view(data, size * count));
  return size * count;
}

struct Upload {
  std::string_view data;
};

// Copies at most what curl's buffer holds and advances the view, so each call resumes where the
// last stopped; returning 0 once the view is empty ends the upload.
size_t on_read(char* buffer, size_t size, size_t count, void* user) {
  auto* upload = static_cast<Upload*>(user);
  const size_t n = std::min(size * count, upload->data.size());
  std::memcpy(buffer, upload->data.data(), n);
  upload->data.remove_prefix(n);
  return n;
}

std::string with_cause(std::string_view kind, std::string_view cause) {
  if (cause.empty()) return std::string(kind);
  return fmt::format("{}: {}", kind, cause);
}

// The mail client's text of a failed exchange, in the words of the relay's
// error table: a refusal by the server is told by its reply code and text.
std::string failure_text(CURLcode code, const ReplyLog& replies, std::string_view curl_text) {
  // Checked before any reply code, so a server that offers no STARTTLS is reported as a TLS error.
  if (code == CURLE_USE_SSL_FAILED) return with_cause("tls error", curl_text);
  // A 4xx or 5xx last reply outranks curl's code: a 550 reply "mailbox unavailable" gives
  // "permanent error (550): mailbox unavailable".
  if (replies.code >= 400 && replies.code < 500) {
    return with_cause(fmt::format("transient error ({})", replies.code), replies.text);
  }
  if (replies.code >= 500 && replies.code < 600) {
    return with_cause(fmt::format("permanent error ({})", replies.code), replies.text);
  }
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
      return with_cause("Connection error", curl_text);
    case CURLE_OPERATION_TIMEDOUT:
      // A timeout before any complete reply counts as a connection failure; after one, as a
      // network error.
      return with_cause(replies.code == 0 ? "Connection error" : "network error", curl_text);
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CLIENTCERT:
      return with_cause("tls error", curl_text);
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
      return with_cause("network error", curl_text);
    case CURLE_WEIRD_SERVER_REPLY:
      return with_cause("response error", curl_text);
    default:
      return with_cause("internal client error", curl_text);
  }
}

std::string relay_url(const SmtpRelay& relay) {
  const bool ipv6 = relay.host.find(':') != std::string::npos;
  return ipv6 ? fmt::format("smtp://[{}]:{}", relay.host, relay.port)
              : fmt::format("smtp://{}:{}", relay.host, relay.port);
}

}  // namespace

Result<void, IntegrationError> submit(const SmtpSubmission& submission) {
  // Everything the handle points at outlives it.
  CurlList recipients;
  // The recipient goes in angle brackets, as does the sender below; failing to build the list is
  // reported as an internal client error.
  if (!append(recipients, "<" + submission.envelope_to + ">")) {
    return unexpected(IntegrationError::smtp("internal client error"));
  }
  const std::string url = relay_url(submission.relay);
  const std::string mail_from = "<" + submission.envelope_from + ">";
  ReplyLog replies;
  Upload upload{submission.message};
  char curl_error[CURL_ERROR_SIZE];
  CurlEasy handle = new_connection(submission.relay.extra_ca_file, curl_error);
  if (!handle) return unexpected(IntegrationError::smtp("internal client error"));
  CURL* h = handle.get();

  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  // Only smtp is allowed, whatever the URL says.
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp");
  // The connection is given up unless the server offers STARTTLS and the
  // handshake succeeds.
  curl_easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  curl_easy_setopt(h, CURLOPT_USERNAME, submission.username.c_str());
  curl_easy_setopt(h, CURLOPT_PASSWORD, submission.password.c_str());
  // Limits the login to the PLAIN and LOGIN mechanisms.
  curl_easy_setopt(h, CURLOPT_LOGIN_OPTIONS, "AUTH=PLAIN;AUTH=LOGIN");
  curl_easy_setopt(h, CURLOPT_MAIL_FROM, mail_from.c_str());
  curl_easy_setopt(h, CURLOPT_MAIL_RCPT, recipients.get());
  curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(h, CURLOPT_READFUNCTION, on_read);
  curl_easy_setopt(h, CURLOPT_READDATA, &upload);
  // Tells curl the exact upload length in advance.
  curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(submission.message.size()));
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, on_reply);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &replies);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, kNetworkTimeoutSeconds);
  curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, kNetworkTimeoutSeconds);
  // A transfer slower than 1 byte per second for the whole timeout window is aborted.
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, kNetworkTimeoutSeconds);

  const CURLcode code = curl_easy_perform(h);
  if (code == CURLE_OK) return {};
  // curl's detailed error buffer is preferred when it holds text; otherwise the generic text for
  // the code is used.
  const std::string_view curl_text = curl_error[0] != '\0' ? curl_error : curl_easy_strerror(code);
  // Server and curl text can echo the login, so the password is removed from the final message.
  return unexpected(
      IntegrationError::smtp(without_secret(failure_text(code, replies, curl_text), submission.password)));
}

}  // namespace orv::integrations
