/*
 * Turns a SituationError into one line of text: each kind's label, then either the wrapped error's
 * own display or the stored detail.
 */
#include "modules/situation/situation_error.h"

#include <fmt/format.h>

namespace orv::situation {

std::string SituationError::display() const {
  switch (kind) {
    case Kind::Preview:
      return fmt::format("preview error: {}", preview.display());
    case Kind::Engagement:
      return fmt::format("engagement error: {}", engagement.display());
    case Kind::Auth:
      return fmt::format("auth error: {}", detail);
    case Kind::Db:
      return fmt::format("sqlite error: {}", detail);
  }
  // A kind value outside the four enumerators gets the Db wording.
  return fmt::format("sqlite error: {}", detail);
}

}  // namespace orv::situation
