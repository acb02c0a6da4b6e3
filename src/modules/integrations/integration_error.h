// The error of every call to an outside service (mail relay, AI services).
// Commands answer its display text; other modules embed that text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orv::integrations {

struct IntegrationError {
  enum class Kind {
    MissingConfig,       // detail: the settings key
    Smtp,                // detail: the mail client's text of the failure
    Http,                // status: the HTTP status code
    Network,             // detail: the HTTP client's text of the failure
    UnexpectedResponse,  // detail: what was wrong
    Io,                  // detail: the operating system's text
  };

  Kind kind = Kind::UnexpectedResponse;
  std::string detail;
  std::uint16_t status = 0;

  static IntegrationError missing_config(std::string_view key) {
    return {Kind::MissingConfig, std::string(key)};
  }
  static IntegrationError smtp(std::string_view text) { return {Kind::Smtp, std::string(text)}; }
  static IntegrationError http(std::uint16_t code) { return {Kind::Http, {}, code}; }
  static IntegrationError network(std::string_view text) { return {Kind::Network, std::string(text)}; }
  static IntegrationError unexpected(std::string_view text) {
    return {Kind::UnexpectedResponse, std::string(text)};
  }
  static IntegrationError io(std::string_view text) { return {Kind::Io, std::string(text)}; }

  // The one place that spells the texts of this error. Always valid UTF-8,
  // whatever bytes a server put into the carried text.
  std::string display() const;
};

// `text` with every occurrence of `secret` replaced by a mask, so that a
// server echoing a credential back cannot carry it into an error text.
std::string without_secret(std::string text, std::string_view secret);

}  // namespace orv::integrations
