#include "platform/local_date.h"

#include <ctime>

namespace orv::platform {

Date local_today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local)) {
    // No local time zone to be had: the UTC date is the closest answer.
    return Date{std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
  }
  return Date{std::chrono::year{local.tm_year + 1900}, std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
              std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
}

}  // namespace orv::platform
