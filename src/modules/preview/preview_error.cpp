/*
 * Turns each error kind into one line of text: a fixed prefix with the detail, except the
 * Engagement and Intake kinds, which show their wrapped error's own display text instead of
 * detail.
 */
#include "modules/preview/preview_error.h"

#include <fmt/format.h>

namespace orv::preview {

std::string PreviewError::display() const {
  switch (kind) {
    case Kind::UnsupportedEntityClass:
      return fmt::format("unsupported entity class '{}'", detail);
    case Kind::InvalidReviewData:
      return fmt::format("invalid review data: {}", detail);
    case Kind::Auth:
      return fmt::format("auth error: {}", detail);
    case Kind::Engagement:
      return fmt::format("engagement error: {}", engagement.display());
    case Kind::Secretary:
      return fmt::format("secretary error: {}", detail);
    case Kind::Intake:
      return fmt::format("intake error: {}", intake.display());
    case Kind::Db:
      return fmt::format("sqlite error: {}", detail);
  }
  // A kind value outside the enumerators falls out of the switch and reads as a database error.
  return fmt::format("sqlite error: {}", detail);
}

}  // namespace orv::preview
