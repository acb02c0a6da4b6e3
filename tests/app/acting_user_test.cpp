// The acting-user check: arguments that say who acts must match the signed-in
// user, before anything runs. Probe commands carry each kind of mark; the
// users come from a real practice made through the dispatcher.
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/commands.h"
#include "app/registry.h"
#include "records/field.h"
#include "support/dispatch_call.h"
#include "support/practice.h"
#include "support/temp_dir.h"

namespace orv::app {
namespace {

using test::call;
using test::err;
using test::ok;

// Record argument for probe_record_acting, whose marks sit on fields: firmId is checked as the
// acting firm and uploadedBy as the acting user. uploadedBy is optional, so a null value skips the
// user check. fields() pairs each JSON key with its member for the reader.
struct UploadProbe {
  std::int64_t firmId{};
  std::optional<std::int64_t> uploadedBy;
  static constexpr std::string_view kName = "UploadProbe";
  static constexpr auto fields() {
    return std::tuple{records::field("firmId", &UploadProbe::firmId),
                      records::field("uploadedBy", &UploadProbe::uploadedBy)};
  }
};

// Shared result of every probe: an answer of ok("\"passed\"") shows that all acting checks let the
// call reach the handler.
std::string passed() { return "passed"; }

// The application's commands, kept so auth_login, auth_logout and practice setup still work, plus
// four probes. Each probe is access::anyone, so only the acting marks can refuse a call.
Registry probe_registry() {
  auto r = app_registry();
  // Marks are checked in declared order (user, role, firm), so a body wrong on several counts
  // reports the user first.
  r.add(sync("probe_acting", access::anyone, [](std::int64_t, std::string, std::int64_t) { return passed(); },
             arg<std::int64_t>("userId").acting_user(), arg<std::string>("role").acting_role(),
             arg<std::int64_t>("firmId").acting_firm()));
  // An optional acting user: absent or null is not compared, but any present value must be the
  // signed-in user.
  r.add(sync("probe_optional_acting", access::anyone, [](std::optional<std::int64_t>) { return passed(); },
             arg<std::optional<std::int64_t>>("secretaryId").acting_user()));
  // The firm field is marked before the user field, so a body wrong on both reports the firm.
  r.add(async("probe_record_acting", access::anyone, [](const UploadProbe&) { return passed(); },
              arg<UploadProbe>("req").acting_firm(&UploadProbe::firmId).acting_user(&UploadProbe::uploadedBy)));
  // Control probe: the same argument name with no mark, so the name alone triggers no check and it
  // passes even with nobody signed in.
  r.add(sync("probe_unmarked", access::anyone, [](std::int64_t) { return passed(); }, arg<std::int64_t>("userId")));
  return r;
}

// Arguments are found by key, not by position, so key order in the dumped text does not matter.
std::string body(std::int64_t user, std::string_view role, std::int64_t firm) {
  return nlohmann::json{{"userId", user}, {"role", role}, {"firmId", firm}}.dump();
}

std::string upload(std::int64_t firm, std::optional<std::int64_t> by) {
  // uploadedBy is always sent, as null when by is empty, so the record reader sees an explicit
  // null rather than a missing key.
  nlohmann::json req = {{"firmId", firm}, {"uploadedBy", nullptr}};
  if (by) req["uploadedBy"] = *by;
  return nlohmann::json{{"req", req}}.dump();
}

// Members initialise in declaration order: the sandbox first, then the dispatcher with the probe
// registry, then the practice built through that dispatcher. The practice leaves the admin signed
// in, which AnAdminActsInAnyFirm relies on.
class ActingUser : public ::testing::Test {
 protected:
  test::DataSandbox sandbox_;
  Dispatcher dispatcher_{Services{}, probe_registry()};
  test::Practice p_ = test::make_practice(dispatcher_);
};

// Signs out first, because the fixture leaves the admin signed in. A marked command is refused
// even when its marked value is absent or null, so the signed-in check comes before any per-value
// comparison.
TEST_F(ActingUser, NobodySignedInRefusesEveryMarkedCommandEvenWithItsValueAbsent) {
  call(dispatcher_, "auth_logout", "{}");
  EXPECT_EQ(call(dispatcher_, "probe_acting", body(p_.admin, "admin", p_.alpha)), err("sign in first"));
  EXPECT_EQ(call(dispatcher_, "probe_optional_acting", "{}"), err("sign in first"));
  EXPECT_EQ(call(dispatcher_, "probe_record_acting", upload(p_.alpha, std::nullopt)), err("sign in first"));
  EXPECT_EQ(call(dispatcher_, "probe_unmarked", R"({"userId":12345})"), ok(R"("passed")"));
  // Arguments are read before anyone is asked about.
  EXPECT_EQ(call(dispatcher_, "probe_optional_acting", R"({"secretaryId":"x"})"),
            err("invalid args `secretaryId` for command `probe_optional_acting`: "
                R"(invalid type: string "x", expected i64)"));
}

TEST_F(ActingUser, EachKindMustMatchTheSignedInUser) {
  // The accountant reaches two firms: Alpha as its home firm and Beta through a firm role.
  test::sign_in_as(dispatcher_, "accountant");
  const auto me = p_.accountant;
  EXPECT_EQ(call(dispatcher_, "probe_acting", body(me, "accountant", p_.alpha)), ok(R"("passed")"));
  // Beta through the firm role, Alpha as the home firm; Gamma is not the accountant's.
  EXPECT_EQ(call(dispatcher_, "probe_acting", body(me, "accountant", p_.beta)), ok(R"("passed")"));
  EXPECT_EQ(call(dispatcher_, "probe_acting", body(me, "accountant", p_.gamma)),
            err("firm #" + std::to_string(p_.gamma) + " is not one of your firms"));
  // The role is compared as exact text, so a different role or a different letter case
  // ("Accountant") is refused.
  EXPECT_EQ(call(dispatcher_, "probe_acting", body(me, "admin", p_.alpha)), err("you are not signed in as 'admin'"));
  EXPECT_EQ(call(dispatcher_, "probe_acting", body(me, "Accountant", p_.alpha)),
            err("you are not signed in as 'Accountant'"));
  EXPECT_EQ(call(dispatcher_, "probe_acting", body(p_.admin, "accountant", p_.alpha)),
            err("user #" + std::to_string(p_.admin) + " is not the signed-in user"));
  // Several wrong: the first in declared order is the one answered.
  EXPECT_EQ(call(dispatcher_, "probe_acting", body(p_.admin, "admin", p_.gamma)),
            err("user #" + std::to_string(p_.admin) + " is not the signed-in user"));

  // Absent and explicit null both skip the optional user check; another user's id does not.
  EXPECT_EQ(call(dispatcher_, "probe_optional_acting", "{}"), ok(R"("passed")"));
  EXPECT_EQ(call(dispatcher_, "probe_optional_acting", R"({"secretaryId":null})"), ok(R"("passed")"));
  EXPECT_EQ(call(dispatcher_, "probe_optional_acting", nlohmann::json{{"secretaryId", p_.secretary}}.dump()),
            err("user #" + std::to_string(p_.secretary) + " is not the signed-in user"));

  // Record fields are checked once the record is read, in the order marked.
  EXPECT_EQ(call(dispatcher_, "probe_record_acting", upload(p_.alpha, std::nullopt)), ok(R"("passed")"));
  // A record naming the accountant's own id and home firm passes both field marks.
  EXPECT_EQ(call(dispatcher_, "probe_record_acting", upload(p_.alpha, me)), ok(R"("passed")"));
  EXPECT_EQ(call(dispatcher_, "probe_record_acting", upload(p_.gamma, p_.client)),
            err("firm #" + std::to_string(p_.gamma) + " is not one of your firms"));
  EXPECT_EQ(call(dispatcher_, "probe_record_acting", upload(p_.alpha, p_.client)),
            err("user #" + std::to_string(p_.client) + " is not the signed-in user"));
}

// No sign_in_as here: the admin signed in by the fixture passes the firm mark for Gamma and for
// any other firm id.
TEST_F(ActingUser, AnAdminActsInAnyFirm) {
  EXPECT_EQ(call(dispatcher_, "probe_acting", body(p_.admin, "admin", p_.gamma)), ok(R"("passed")"));
  EXPECT_EQ(call(dispatcher_, "probe_acting", body(p_.admin, "admin", 987654)), ok(R"("passed")"));
}

// Neither a wrong password nor a missing password key changes the session; the secretary stays
// signed in, as the probe call after them shows.
TEST_F(ActingUser, AFailedSignInKeepsTheEarlierUser) {
  test::sign_in_as(dispatcher_, "secretary");
  EXPECT_EQ(call(dispatcher_, "auth_login", R"({"username":"admin","password":"wrong!"})"),
            err("invalid username or password"));
  EXPECT_EQ(call(dispatcher_, "auth_login", R"({"username":"admin"})"),
            err("invalid args `password` for command `auth_login`: command auth_login missing required key password"));
  EXPECT_EQ(call(dispatcher_, "probe_acting", body(p_.secretary, "secretary", p_.alpha)), ok(R"("passed")"));
  // A later successful sign-in replaces the user.
  test::sign_in_as(dispatcher_, "auditor");
  EXPECT_EQ(call(dispatcher_, "probe_acting", body(p_.secretary, "secretary", p_.alpha)),
            err("user #" + std::to_string(p_.secretary) + " is not the signed-in user"));
  // Signing out, by command or by the page reloading, leaves nobody.
  dispatcher_.sign_out();
  EXPECT_EQ(call(dispatcher_, "probe_acting", body(p_.auditor, "auditor", p_.beta)), err("sign in first"));
}

}  // namespace
}  // namespace orv::app
