// Settings stored straight into the sandboxed main database, as tests of
// outside services need them (the test.* settings among them).
#pragma once

#include <string_view>

namespace orv::test {

// Stores one setting, failing the test when it cannot.
void store_setting(std::string_view key, std::string_view value);

}  // namespace orv::test
