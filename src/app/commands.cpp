/*
 * Builds the full command registry: each area adds its commands to one Registry, which is then
 * returned by value.
 */
#include "app/commands.h"

namespace orv::app {

Registry app_registry() {
  Registry registry;
  add_account_commands(registry);
  add_engagement_commands(registry);
  add_intake_commands(registry);
  add_review_commands(registry);
  add_secretary_commands(registry);
  add_client_commands(registry);
  add_file_commands(registry);
  add_ledger_commands(registry);
  add_plugin_commands(registry);
  return registry;
}

}  // namespace orv::app
