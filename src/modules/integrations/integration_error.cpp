/*
 * Renders an IntegrationError as user-facing text and masks a secret inside arbitrary text.
 */
#include "modules/integrations/integration_error.h"

#include <fmt/format.h>

#include "core/text.h"

namespace orv::integrations {

std::string IntegrationError::display() const {
  switch (kind) {
    case Kind::MissingConfig:
      return lossy_utf8(
          fmt::format("missing configuration: '{}' (set it in Admin \u2192 Integrations)", detail));
    case Kind::Smtp:
      return lossy_utf8(fmt::format("SMTP error: {}", detail));
    case Kind::Http:
      // Only a number is formatted here, so no UTF-8 repair is needed.
      return fmt::format("API returned HTTP {}", status);
    case Kind::Network:
      return lossy_utf8(fmt::format("network error: {}", detail));
    case Kind::UnexpectedResponse:
      return lossy_utf8(fmt::format("unexpected API response: {}", detail));
    case Kind::Io:
      return lossy_utf8(fmt::format("i/o error: {}", detail));
  }
  return {};
}

std::string without_secret(std::string text, std::string_view secret) {
  // An empty secret would match at every position, so the text is returned unchanged.
  if (secret.empty()) return text;
  constexpr std::string_view kMask = "***";
  // The search resumes after the inserted mask, so a mask that contains the secret is not matched
  // again; for example, "key abc, abc" with secret "abc" becomes "key ***, ***".
  for (auto at = text.find(secret); at != std::string::npos; at = text.find(secret, at + kMask.size())) {
    text.replace(at, secret.size(), kMask);
  }
  return text;
}

}  // namespace orv::integrations
