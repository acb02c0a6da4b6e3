// Random bytes from the operating system. A failure is an error, never a
// fallback to a weaker or fixed value.
#pragma once

#include <span>
#include <string>

#include "core/result.h"

namespace orv::platform {

struct RandomError {
  int code = 0;  // errno of the failing call
  std::string display() const;
};

// Fills `out` completely from getrandom(2), retrying interrupted and short reads.
Result<void, RandomError> random_bytes(std::span<unsigned char> out);

}  // namespace orv::platform
