// What a command function may ask of the call it serves: the command's name,
// who was signed in when the call was admitted, the session (sign-in and
// sign-out change it) and the outside-world seams.
#pragma once

#include <optional>
#include <string_view>

#include "app/dispatcher.h"
#include "app/session.h"

namespace orv::app {

class Call {
 public:
  Call(std::string_view command, Session& session, const Services& services)
      : command_(command), session_(session), services_(services) {}

  std::string_view command() const { return command_; }
  // A copy taken once when the call was checked; every later step of the call
  // sees the same user, even if another call signs in meanwhile.
  const std::optional<SignedInUser>& user() const { return user_; }
  Session& session() const { return session_; }
  const Services& services() const { return services_; }
  // Today's local date, or the day the services fix; ask once per call.
  Date today() const;

  // Reads the session once; the checks and the command function use this copy.
  void take_user() {
    if (!user_fixed_) user_ = session_.current();
  }
  // A call that took its turn in the ordered queue but runs elsewhere acts as
  // whoever was signed in at its turn, not as whoever is signed in later.
  void act_as(std::optional<SignedInUser> user) {
    user_ = std::move(user);
    user_fixed_ = true;
  }

 private:
  std::string_view command_;
  Session& session_;
  const Services& services_;
  std::optional<SignedInUser> user_;
  bool user_fixed_ = false;
};

}  // namespace orv::app
