/*
 * Checks that the acting marks of a command match the signed-in user: the user id and role must be
 * equal, and an acting firm must be one of the user's firms unless the role is "admin". FirmsOf
 * loads the user's firm list on the first firm mark and reuses it for later ones, so a call
 * without firm marks never queries the accounts.
 */
#include "app/acting_user.h"

#include <algorithm>
#include <vector>

#include "app/refusals.h"
#include "core/result.h"
#include "modules/auth/accounts.h"

namespace orv::app {
namespace {

// The firm ids of the signed-in user, looked up once per call and only when a
// firm needs checking.
class FirmsOf {
 public:
  explicit FirmsOf(std::int64_t user_id) : user_id_(user_id) {}

  Result<bool, std::string> contains(std::int64_t firm_id) {
    // A failed lookup returns its text before looked_up_ is set, and no ids are kept from it.
    if (!looked_up_) {
      auto firms = auth::list_user_firms(user_id_);
      if (!firms) return unexpected(firms.error().display());
      for (const auto& firm : *firms) ids_.push_back(firm.id);
      looked_up_ = true;
    }
    return std::ranges::find(ids_, firm_id) != ids_.end();
  }

 private:
  std::int64_t user_id_;
  bool looked_up_ = false;
  std::vector<std::int64_t> ids_;
};

}  // namespace

std::optional<std::string> check_acting_user(const std::optional<SignedInUser>& user,
                                             std::span<const Mark> acting) {
  // With no acting marks there is nothing to check, so even a caller who is not signed in passes
  // here.
  if (acting.empty()) return std::nullopt;
  if (!user) return refusal::sign_in_first();
  FirmsOf firms(user->user_id);
  for (const Mark& mark : acting) {
    if (std::holds_alternative<std::monostate>(mark.value)) continue;
    switch (mark.kind) {
      case MarkKind::ActingUser: {
        auto id = std::get<std::int64_t>(mark.value);
        if (id != user->user_id) return refusal::acting_user_mismatch(id);
        break;
      }
      case MarkKind::ActingRole: {
        const auto& role = std::get<std::string>(mark.value);
        if (role != user->role) return refusal::acting_role_mismatch(role);
        break;
      }
      case MarkKind::ActingFirm: {
        // An admin passes any firm, and the firm list is never loaded for it.
        if (user->role == "admin") break;
        auto id = std::get<std::int64_t>(mark.value);
        auto found = firms.contains(id);
        // A failed lookup answers with the accounts module's own text, not a refusal.
        if (!found) return found.error();
        if (!*found) return refusal::acting_firm_outside(id);
        break;
      }
      default:
        break;
    }
  }
  return std::nullopt;
}

}  // namespace orv::app
