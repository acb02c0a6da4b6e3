/*
 * Fills a buffer from getrandom with no flags, looping until every byte is set: an EINTR is
 * retried and a short read continues from where it stopped. Any other failure returns its errno,
 * which display() turns into text.
 */
#include "platform/random.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

namespace orv::platform {

std::string RandomError::display() const {
  return fmt::format("the system random source failed: {}", std::strerror(code));
}

Result<void, RandomError> random_bytes(std::span<unsigned char> out) {
  std::size_t filled = 0;
  while (filled < out.size()) {
    const ssize_t got = getrandom(out.data() + filled, out.size() - filled, 0);
    if (got < 0) {
      // An interrupted call is retried with the same remaining span, because nothing was written
      // yet.
      if (errno == EINTR) continue;
      return unexpected(RandomError{errno});
    }
    // A short read only advances filled. Example: asking for 32 bytes and getting 20 leaves 12 for
    // the next call.
    filled += static_cast<std::size_t>(got);
  }
  return {};
}

}  // namespace orv::platform
