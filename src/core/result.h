// The one error currency: every operation returns its value or its module's error.
#pragma once

#include <expected>

namespace orv {

template <class T, class E>
using Result = std::expected<T, E>;

using std::unexpected;

}  // namespace orv
