// The bulk intake: the client's document checklist.
#include <cstdint>

#include "app/commands.h"
#include "modules/intake/completeness.h"

namespace orv::app {

void add_intake_commands(Registry& r) {
  r.add(sync("intake_completeness", access::staff_in_scope, intake::check_intake_completeness,
             arg<std::int64_t>("clientId").in_scope()));
}

}  // namespace orv::app
