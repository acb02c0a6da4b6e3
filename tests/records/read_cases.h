// A table-driven check shared by the record reading tests: each case is a JSON
// text and either the record's written form (it reads) or the error text.
#pragma once

#include <vector>

#include <gtest/gtest.h>

#include "records/read.h"
#include "records/write.h"

namespace orv::records::testing {

struct ReadCase {
  const char* input;
  const char* written;  // the value written back when it reads, else nullptr
  const char* error;    // the error text when it fails
};

template <class T>
void check_reads(const std::vector<ReadCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    const auto result = read_as<T>(nlohmann::json::parse(c.input));
    if (c.written != nullptr) {
      ASSERT_TRUE(result.has_value()) << result.error();
      EXPECT_EQ(to_json_text(*result), c.written);
    } else {
      ASSERT_FALSE(result.has_value()) << to_json_text(*result);
      EXPECT_EQ(result.error(), c.error);
    }
  }
}

}  // namespace orv::records::testing
