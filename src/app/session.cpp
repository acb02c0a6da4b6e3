/*
 * Guards the signed-in user and that user's saved paths with one mutex. The saved list is cleared
 * on every sign-in and sign-out.
 */
#include "app/session.h"

#include <utility>

namespace orv::app {

std::optional<SignedInUser> Session::current() const {
  std::lock_guard lock(mutex_);
  return user_;
}

void Session::sign_in(SignedInUser user) {
  std::lock_guard lock(mutex_);
  user_ = std::move(user);
  saved_.clear();
}

void Session::sign_out() {
  std::lock_guard lock(mutex_);
  user_.reset();
  saved_.clear();
}

void Session::remember_saved(const std::filesystem::path& path, const std::optional<SignedInUser>& saver) {
  if (!saver) return;
  auto resolved = SavedPaths::resolve(path);  // the file system is asked outside the lock
  std::lock_guard lock(mutex_);
  // User ids are compared, so a save that finishes after another user has signed in is dropped.
  if (user_ && user_->user_id == saver->user_id) saved_.add(resolved);
}

std::optional<std::filesystem::path> Session::openable(const std::filesystem::path& path) const {
  auto resolved = SavedPaths::resolve(path);
  std::lock_guard lock(mutex_);
  // Nothing is openable while nobody is signed in. The resolved spelling that was checked is what
  // gets returned.
  if (!user_ || !saved_.holds(resolved)) return std::nullopt;
  return resolved;
}

}  // namespace orv::app
