/*
 * Derives the SSM and LHDN due dates from a financial year end, detecting a PLT by substring. The
 * countdown targets the SSM date for a PLT and the LHDN date for any other entity.
 */
#include "modules/compliance/due_dates.h"

#include "core/text.h"

namespace orv::compliance {

bool is_plt_entity(std::string_view entity_type) {
  return ascii_lower(trim(entity_type)).find("plt") != std::string::npos;
}

std::optional<DueDates> statutory_due_dates(std::string_view entity_type, std::string_view fye, Date today) {
  const auto year_end = parse_date(trim(fye));
  if (!year_end) return std::nullopt;
  const bool plt = is_plt_entity(entity_type);
  const Date lhdn = add_months(*year_end, 8);
  // A PLT's annual declaration is due 90 days after its year end.
  const Date ssm = plt ? add_days(*year_end, 90) : add_months(*year_end, 6);
  return DueDates{ssm, lhdn, days_between(today, plt ? ssm : lhdn)};
}

}  // namespace orv::compliance
