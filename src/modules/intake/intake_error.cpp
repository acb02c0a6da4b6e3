/*
 * Turns each IntakeError kind into its single user-facing text. The wrapped kinds prefix the
 * engagement error's own text or the stored detail, and NotAFile quotes the refused path.
 */
#include "modules/intake/intake_error.h"

#include <fmt/format.h>

namespace orv::intake {

std::string IntakeError::display() const {
  switch (kind) {
    case Kind::NoFiles:
      return "no files were selected for intake";
    case Kind::ClientNotInFirm:
      return "the selected client does not belong to this firm";
    case Kind::Engagement:
      return fmt::format("engagement error: {}", engagement.display());
    case Kind::Secretary:
      return fmt::format("secretary error: {}", detail);
    case Kind::Auth:
      return fmt::format("auth error: {}", detail);
    case Kind::Db:
      return fmt::format("sqlite error: {}", detail);
    case Kind::NotAFile:
      return fmt::format("cannot upload '{}': not an existing file", detail);
  }
  // Reached only when kind holds a value outside the listed enumerators, and is then worded as a
  // database error.
  return fmt::format("sqlite error: {}", detail);
}

}  // namespace orv::intake
