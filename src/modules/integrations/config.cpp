/*
 * Reads the outside-service settings through the settings store and turns them into credentials
 * and connection targets. Every lookup goes through optional_setting, which turns an absent or
 * empty value into none and a store failure into UnexpectedResponse. require_setting then turns
 * none into MissingConfig. smtp_relay and service_endpoint start from built-in defaults, let each
 * test-only setting that is present override one field, and return the first store or parse error
 * they meet.
 */
#include "modules/integrations/config.h"

#include <charconv>

#include <fmt/format.h>

#include "modules/auth/settings.h"

namespace orv::integrations {
namespace {

constexpr std::string_view kGmailSubmissionHost = "smtp.gmail.com";
constexpr std::uint16_t kSubmissionPort = 587;

// The value of `key`, or none when it is absent or empty.
Result<std::optional<std::string>, IntegrationError> optional_setting(std::string_view key) {
  auto value = auth::get_setting(key);
  if (!value) return unexpected(IntegrationError::unexpected(value.error().display()));
  // An empty string is treated exactly like an absent key, so a cleared setting falls back to the
  // default or counts as missing.
  if (!*value || (*value)->empty()) return std::optional<std::string>{};
  return *value;
}

std::string_view default_base_url(Service service) {
  switch (service) {
    case Service::Groq:
      return "https://api.groq.com";
    case Service::HuggingFace:
      return "https://api-inference.huggingface.co";
    case Service::Stability:
      return "https://api.stability.ai";
  }
  // Reached only for a value outside the enumerators.
  return {};
}

std::string_view service_key_suffix(Service service) {
  switch (service) {
    case Service::Groq:
      return "groq";
    case Service::HuggingFace:
      return "hf";
    case Service::Stability:
      return "stability";
  }
  return {};
}

}  // namespace

Result<std::string, IntegrationError> require_setting(std::string_view key) {
  auto value = optional_setting(key);
  if (!value) return unexpected(value.error());
  if (!*value) return unexpected(IntegrationError::missing_config(key));
  return std::move(**value);
}

Result<SmtpRelay, IntegrationError> smtp_relay() {
  SmtpRelay relay{std::string(kGmailSubmissionHost), kSubmissionPort, std::nullopt};
  auto host = optional_setting(kTestSmtpHostKey);
  if (!host) return unexpected(host.error());
  if (*host) relay.host = std::move(**host);
  auto port = optional_setting(kTestSmtpPortKey);
  if (!port) return unexpected(port.error());
  if (*port) {
    const std::string& text = **port;
    std::uint16_t number = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    // from_chars into a 16-bit value rejects overflow, so "65536" fails as out of range, "25x"
    // leaves end short of the text, and "0" is refused explicitly; each gives an Smtp error that
    // names the key, not the value.
    if (ec != std::errc{} || end != text.data() + text.size() || number == 0) {
      return unexpected(IntegrationError::smtp(fmt::format("'{}' is not a port number", kTestSmtpPortKey)));
    }
    relay.port = number;
  }
  auto ca = optional_setting(kTestCaFileKey);
  if (!ca) return unexpected(ca.error());
  relay.extra_ca_file = std::move(*ca);
  return relay;
}

Result<ServiceEndpoint, IntegrationError> service_endpoint(Service service) {
  ServiceEndpoint endpoint{std::string(default_base_url(service)), std::nullopt};
  // The key is the prefix plus the service suffix, for example "test.api_base_url.groq".
  auto base = optional_setting(fmt::format("{}{}", kTestApiBaseUrlPrefix, service_key_suffix(service)));
  if (!base) return unexpected(base.error());
  if (*base) {
    endpoint.base_url = std::move(**base);
    while (!endpoint.base_url.empty() && endpoint.base_url.back() == '/')
      endpoint.base_url.pop_back();
  }
  auto ca = optional_setting(kTestCaFileKey);
  if (!ca) return unexpected(ca.error());
  endpoint.extra_ca_file = std::move(*ca);
  return endpoint;
}

}  // namespace orv::integrations
