/*
 * Builds a fresh WebKitSettings whose hardware-acceleration policy is never, so pages render on
 * the CPU.
 */
#include "shell/rendering_mode.h"

namespace orv::shell {

WebKitSettings* rendering_settings() {
  return webkit_settings_new_with_settings("hardware-acceleration-policy", WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER,
                                           nullptr);
}

}  // namespace orv::shell
