/*
 * Checks the integrations settings lookups. require_setting treats an absent or empty value as
 * missing, keeps whitespace-only values as they are, and reports an unreadable store as an
 * unexpected API response. The endpoint helpers give fixed public addresses unless test.* settings
 * override them, and they reject a malformed test port.
 */
#include "modules/integrations/config.h"

#include <gtest/gtest.h>

#include <fstream>

#include "modules/auth/settings.h"
#include "support/temp_dir.h"

namespace orv::integrations {
namespace {

TEST(RequireSetting, BlanksArePresentEmptyAndAbsentAreMissing) {
  test::DataSandbox sandbox;
  EXPECT_EQ(require_setting("groq.key").error().display(),
            "missing configuration: 'groq.key' (set it in Admin \u2192 Integrations)");
  ASSERT_TRUE(auth::set_setting("groq.key", ""));
  EXPECT_EQ(require_setting("groq.key").error().display(),
            "missing configuration: 'groq.key' (set it in Admin \u2192 Integrations)");
  ASSERT_TRUE(auth::set_setting("groq.key", "  "));
  // Whitespace is not trimmed: two spaces come back unchanged.
  EXPECT_EQ(require_setting("groq.key").value(), "  ");
}

TEST(RequireSetting, AnUnreadableDatabaseIsAnUnexpectedResponse) {
  test::DataSandbox sandbox;
  // A file where the database folder should be.
  std::ofstream(sandbox.root() / "not-a-folder") << "x";
  // Points the settings store at a regular file, so opening it must fail.
  sandbox.env().set("ORVELLINE_AUTH_DIR", (sandbox.root() / "not-a-folder").string());
  auto value = require_setting("hf.token");
  ASSERT_FALSE(value);
  EXPECT_EQ(value.error().kind, IntegrationError::Kind::UnexpectedResponse);
  EXPECT_TRUE(value.error().display().starts_with("unexpected API response: ")) << value.error().display();
}

TEST(Endpoints, RealServicesUnlessTheTestSettingsSayOtherwise) {
  test::DataSandbox sandbox;
  auto relay = smtp_relay();
  ASSERT_TRUE(relay);
  EXPECT_EQ(relay->host, "smtp.gmail.com");
  EXPECT_EQ(relay->port, 587);
  EXPECT_FALSE(relay->extra_ca_file);
  EXPECT_EQ(service_endpoint(Service::Groq)->base_url, "https://api.groq.com");
  EXPECT_EQ(service_endpoint(Service::HuggingFace)->base_url, "https://api-inference.huggingface.co");
  EXPECT_EQ(service_endpoint(Service::Stability)->base_url, "https://api.stability.ai");

  ASSERT_TRUE(auth::set_setting("test.api_base_url.hf", "https://127.0.0.1:9/"));
  // The trailing slash of the stored URL is dropped.
  EXPECT_EQ(service_endpoint(Service::HuggingFace)->base_url, "https://127.0.0.1:9");
  // Non-numeric text, zero, a value above 65535 and a trailing space are each rejected.
  for (const char* port : {"x", "0", "70000", "25 "}) {
    ASSERT_TRUE(auth::set_setting("test.smtp_port", port));
    EXPECT_EQ(smtp_relay().error().display(), "SMTP error: 'test.smtp_port' is not a port number") << port;
  }
}

}  // namespace
}  // namespace orv::integrations
