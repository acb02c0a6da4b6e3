// The settings an outside-service call reads: the credentials it cannot do
// without, and where the service lives. The hosts are the real services'
// unless a test-only setting (never offered on any screen) points elsewhere.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"
#include "modules/integrations/integration_error.h"

namespace orv::integrations {

// Test-only settings keys. Tests point the connectors at loopback peers with
// them; a real installation leaves them unset.
inline constexpr std::string_view kTestSmtpHostKey = "test.smtp_host";
inline constexpr std::string_view kTestSmtpPortKey = "test.smtp_port";
inline constexpr std::string_view kTestCaFileKey = "test.ca_file";
inline constexpr std::string_view kTestApiBaseUrlPrefix = "test.api_base_url.";

// The stored value of `key`, which is present and not empty (blanks count as
// present: the value is not trimmed); else MissingConfig naming the key, or
// UnexpectedResponse with the settings store's error text.
Result<std::string, IntegrationError> require_setting(std::string_view key);

struct SmtpRelay {
  std::string host;
  std::uint16_t port = 0;
  std::optional<std::string> extra_ca_file;  // a further trusted CA (tests only)
};

// The mail submission relay: Gmail's, port 587, unless the test settings say otherwise.
Result<SmtpRelay, IntegrationError> smtp_relay();

enum class Service { Groq, HuggingFace, Stability };

struct ServiceEndpoint {
  std::string base_url;                      // scheme and host, no trailing slash
  std::optional<std::string> extra_ca_file;  // a further trusted CA (tests only)
};

Result<ServiceEndpoint, IntegrationError> service_endpoint(Service service);

}  // namespace orv::integrations
