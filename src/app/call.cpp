/*
 * A day fixed by the services overrides the local calendar.
 */
#include "app/call.h"

#include "platform/local_date.h"

namespace orv::app {

Date Call::today() const {
  if (services_.today) return services_.today();
  return platform::local_today();
}

}  // namespace orv::app
