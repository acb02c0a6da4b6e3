/*
 * Spells the text of each ClientError kind: the id for a missing user, or a prefix naming the
 * module in front of the carried detail.
 */
#include "modules/client/client_error.h"

#include <fmt/format.h>

namespace orv::client {

std::string ClientError::display() const {
  switch (kind) {
    case Kind::UserNotFound:
      return fmt::format("user #{} does not exist", id);
    case Kind::Engagement:
      return fmt::format("engagement error: {}", detail);
    case Kind::Secretary:
      return fmt::format("secretary error: {}", detail);
    case Kind::Intake:
      return fmt::format("intake error: {}", detail);
    case Kind::Auth:
      return fmt::format("auth error: {}", detail);
    case Kind::Db:
      return fmt::format("sqlite error: {}", detail);
  }
  // Reached only for a value outside the enumerators, which is then shown as a database error.
  return fmt::format("sqlite error: {}", detail);
}

}  // namespace orv::client
