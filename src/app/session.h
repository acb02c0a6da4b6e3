// The one value kept between commands: who is signed in. Written by sign-in
// and sign-out, read by every command that checks who acts; the lock is held
// only to copy or replace the value.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace orv::app {

struct SignedInUser {
  std::int64_t user_id = 0;
  std::string username;
  std::string role;  // "admin", "accountant", "auditor", "secretary" or "client"
  std::optional<std::int64_t> home_firm_id;
};

class Session {
 public:
  // A copy of the signed-in user, or nothing when nobody is signed in.
  std::optional<SignedInUser> current() const {
    std::lock_guard lock(mutex_);
    return user_;
  }
  void sign_in(SignedInUser user) {
    std::lock_guard lock(mutex_);
    user_ = std::move(user);
  }
  void sign_out() {
    std::lock_guard lock(mutex_);
    user_.reset();
  }

 private:
  mutable std::mutex mutex_;
  std::optional<SignedInUser> user_;
};

}  // namespace orv::app
