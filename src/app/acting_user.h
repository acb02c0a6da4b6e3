// The acting-user check: the arguments that say who acts must match the
// signed-in user. Runs before the access rule and the command function.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "app/marks.h"
#include "app/session.h"

namespace orv::app {

// `acting` holds every acting mark of the command, absent values included:
// with nobody signed in the call is refused whatever they hold. Otherwise each
// present value is checked in order. Nothing when all pass, else the refusal
// (or the text of a failed firm lookup).
std::optional<std::string> check_acting_user(const std::optional<SignedInUser>& user,
                                             std::span<const Mark> acting);

}  // namespace orv::app
