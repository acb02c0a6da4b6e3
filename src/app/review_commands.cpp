// The accountant's review before release: the accounts preview with its
// review notes and release, and the financial situation with its figures and
// the two confirmations. Audit rows name the role the acting user is signed
// in with.
#include <cstdint>
#include <string>

#include "app/commands.h"
#include "modules/preview/accounts_preview.h"
#include "modules/situation/situation.h"
#include "records/review.h"

namespace orv::app {
namespace {

using records::ReviewSaveRequest;
using records::SaveFiguresRequest;
using Id = std::int64_t;

// The acting-user check has made the signed-in user the one who acts.
std::string role_of(const Call& call) { return call.user() ? call.user()->role : std::string(); }

// Built for the call's date; the access rule allows any staff user whose scope reaches the client.
auto accounts_preview(Call& call, Id client) { return preview::build_accounts_preview(client, call.today()); }

auto save_review(Call& call, const ReviewSaveRequest& req) {
  // role_of gives an empty role when no user is signed in.
  return preview::save_client_review(req, role_of(call), call.today());
}

auto release(Call& call, Id client, Id user) {
  const std::string role = role_of(call);
  // The released-by pair is the acting user's id with the role it is signed in under.
  return preview::release_client(client, {user, role}, call.today());
}

auto situation_preview(Call& call, Id client) { return situation::build_situation_preview(client, call.today()); }

auto save_figures(Call& call, const SaveFiguresRequest& req) {
  return situation::save_financial_figures(req, role_of(call), call.today());
}

Result<records::SituationPreview, situation::SituationError> stamp_then_preview(Call& call, Id client, Id user,
                                                                              situation::ReviewStamp stamp) {
  // A failed stamp returns its own error, and no preview is built.
  if (auto stamped = situation::stamp_client_review(client, user, role_of(call), stamp); !stamped) {
    return unexpected(std::move(stamped.error()));
  }
  // The preview is built only after the stamp has been written, so it is read after the write.
  return situation::build_situation_preview(client, call.today());
}

auto confirm_preview(Call& call, Id client, Id user) {
  // The two confirmations differ only in the stamp they write.
  return stamp_then_preview(call, client, user, situation::ReviewStamp::PreviewConfirmed);
}

auto validate_compliance(Call& call, Id client, Id user) {
  return stamp_then_preview(call, client, user, situation::ReviewStamp::ComplianceValidated);
}

}  // namespace

// Each command pairs its name with an access rule, a handler and its arguments. in_scope marks a
// client id to check against the caller's scope, and acting_user marks the user id that must be
// the signed-in user.
void add_review_commands(Registry& r) {
  r.add(sync("acc_preview", access::staff_in_scope, accounts_preview, arg<Id>("clientId").in_scope()));
  // For a request struct, the member pointers choose which fields are checked; reading commands
  // use staff_in_scope and writing commands use accountant_in_scope.
  r.add(sync("acc_save_review", access::accountant_in_scope, save_review,
             arg<ReviewSaveRequest>("req")
                 .acting_user(&ReviewSaveRequest::userId)
                 .in_scope(&ReviewSaveRequest::clientId)));
  r.add(sync("acc_release", access::accountant_in_scope, release, arg<Id>("clientId").in_scope(),
             arg<Id>("userId").acting_user()));
  r.add(sync("sit_preview", access::staff_in_scope, situation_preview, arg<Id>("clientId").in_scope()));
  r.add(sync("sit_save_figures", access::accountant_in_scope, save_figures,
             arg<SaveFiguresRequest>("req")
                 .acting_user(&SaveFiguresRequest::userId)
                 .in_scope(&SaveFiguresRequest::clientId)));
  r.add(sync("sit_confirm_preview", access::accountant_in_scope, confirm_preview, arg<Id>("clientId").in_scope(),
             arg<Id>("userId").acting_user()));
  r.add(sync("sit_validate_compliance", access::accountant_in_scope, validate_compliance,
             arg<Id>("clientId").in_scope(), arg<Id>("userId").acting_user()));
}

}  // namespace orv::app
