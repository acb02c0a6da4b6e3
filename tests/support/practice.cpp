/*
 * Builds test fixtures by sending real commands through the dispatcher with JSON arguments. Firms,
 * users and clients are created by name, and each id is read from the answer's "id" field.
 * sign_in_as logs in with the password make_user gave. make_practice creates the admin before
 * anyone signs in, and everyone else only after signing in as that admin.
 */
#include "practice.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "dispatch_call.h"

namespace orv::test {
namespace {

// A failed answer records a non-fatal failure and gives 0; an ok answer without an "id" field
// makes at() throw.
std::int64_t id_of(const app::Answer& answer) {
  EXPECT_TRUE(answer.ok) << answer.json;
  if (!answer.ok) return 0;
  return nlohmann::json::parse(answer.json).at("id").get<std::int64_t>();
}

std::int64_t make_firm(app::Dispatcher& dispatcher, std::string_view name) {
  return id_of(call(dispatcher, "auth_create_firm", nlohmann::json{{"name", name}}.dump()));
}

// The role doubles as the username, so each role can exist once; a home_firm of 0 leaves firmId
// out of the request, as for the admin.
std::int64_t make_user(app::Dispatcher& dispatcher, std::string_view role, std::int64_t home_firm) {
  nlohmann::json req = {{"username", role}, {"password", "pw-" + std::string(role)},
                        {"displayName", "The " + std::string(role)}, {"role", role}};
  if (home_firm != 0) req["firmId"] = home_firm;
  return id_of(call(dispatcher, "auth_create_user", nlohmann::json{{"req", req}}.dump()));
}

}  // namespace

// Maps a role name to its stored id; any other name gives 0.
std::int64_t Practice::user(std::string_view role) const {
  if (role == "admin") return admin;
  if (role == "accountant") return accountant;
  if (role == "auditor") return auditor;
  if (role == "secretary") return secretary;
  if (role == "client") return client;
  return 0;
}

Practice make_practice(app::Dispatcher& dispatcher) {
  Practice p;
  p.alpha = make_firm(dispatcher, "Alpha");
  p.beta = make_firm(dispatcher, "Beta");
  p.gamma = make_firm(dispatcher, "Gamma");
  p.admin = make_user(dispatcher, "admin", 0);
  sign_in_as(dispatcher, "admin");
  p.accountant = make_user(dispatcher, "accountant", p.alpha);
  p.auditor = make_user(dispatcher, "auditor", p.beta);
  p.secretary = make_user(dispatcher, "secretary", p.alpha);
  p.client = make_user(dispatcher, "client", p.gamma);
  // Sent as the signed-in admin; a failure is recorded, but the practice is still returned.
  nlohmann::json role = {{"firmId", p.beta}, {"userId", p.accountant}, {"role", "auditor"}};
  EXPECT_TRUE(call(dispatcher, "fr_assign_firm_role", nlohmann::json{{"req", role}}.dump()).ok);
  return p;
}

std::int64_t make_client(app::Dispatcher& dispatcher, std::int64_t firm, const std::string& name) {
  return id_of(call(dispatcher, "eng_create_client",
                    nlohmann::json{{"req", {{"firmId", firm}, {"name", name}}}}.dump()));
}

void sign_in_as(app::Dispatcher& dispatcher, std::string_view role) {
  auto answer = call(dispatcher, "auth_login",
                     nlohmann::json{{"username", role}, {"password", "pw-" + std::string(role)}}.dump());
  // A fatal assertion here returns only from sign_in_as; the calling test carries on unless it
  // checks HasFatalFailure.
  ASSERT_TRUE(answer.ok) << answer.json;
}

}  // namespace orv::test
