/*
 * Checks the length cap before control characters, so a name failing both reports TooLong.
 */
#include "core/names.h"

#include "core/text.h"

namespace orv {

std::optional<NameFault> stored_name_fault(std::string_view name) {
  if (char_count(name) > kMaxNameChars) return NameFault::TooLong;
  if (has_control_character(name)) return NameFault::ControlCharacter;
  return std::nullopt;
}

}  // namespace orv
