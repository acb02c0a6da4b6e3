// What is kept between commands: who is signed in, and what that user saved
// or exported since signing in (which the page may open). Written by sign-in,
// sign-out and the saving commands, read by every command that checks who
// acts; the lock is held only to copy or change the values.
#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "app/saved_paths.h"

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
  std::optional<SignedInUser> current() const;
  // Each sign-in and sign-out forgets what was saved before it, so one user
  // never opens what another saved.
  void sign_in(SignedInUser user);
  void sign_out();

  // Remembers a file or folder just saved or exported by a call of `saver`,
  // unless that user is no longer the one signed in (signed out while a save
  // dialog was open, say).
  void remember_saved(const std::filesystem::path& path, const std::optional<SignedInUser>& saver);
  // The path as it must be opened (see SavedPaths::resolve) when the signed-in
  // user saved it, or a file in it, since signing in; else nothing.
  std::optional<std::filesystem::path> openable(const std::filesystem::path& path) const;

 private:
  mutable std::mutex mutex_;
  std::optional<SignedInUser> user_;
  SavedPaths saved_;
};

}  // namespace orv::app
