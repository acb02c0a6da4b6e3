/*
 * Writes one setting through auth::set_setting; a failure fails the test with the error's display
 * text.
 */
#include "support/stored_settings.h"

#include <gtest/gtest.h>

#include "modules/auth/settings.h"

namespace orv::test {

void store_setting(std::string_view key, std::string_view value) {
  auto stored = auth::set_setting(key, value);
  ASSERT_TRUE(stored) << stored.error().display();
}

}  // namespace orv::test
