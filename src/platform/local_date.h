// The computer's calendar date in its local time zone: the one place the
// program reads the clock for "today". Callers pass the date on, so the rules
// that use it stay testable with any day.
#pragma once

#include "core/date.h"

namespace orv::platform {

Date local_today();

}  // namespace orv::platform
