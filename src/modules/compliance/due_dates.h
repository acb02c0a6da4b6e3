// The two statutory due dates of a financial year: the SSM annual return and
// the LHDN tax return, and the days left until the one that matters for the
// entity. Also used to seed a client's filing deadlines.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/date.h"

namespace orv::compliance {

struct DueDates {
  Date ssm;                     // FYE + 6 months, or + 90 days for a PLT
  Date lhdn;                    // FYE + 8 months
  std::int64_t days_remaining;  // from today to the SSM date (PLT) or the LHDN date; negative once passed
};

// True when the entity text, trimmed and lower-cased, holds "plt" anywhere
// ("Acme PLT" is one; "Limited Liability Partnership" is not).
bool is_plt_entity(std::string_view entity_type);

// Nothing when the trimmed FYE is not a "YYYY-MM-DD" date. Month steps keep
// the day and clamp it to the end of a shorter month.
std::optional<DueDates> statutory_due_dates(std::string_view entity_type, std::string_view fye, Date today);

}  // namespace orv::compliance
