// The account commands as the page sees them: the demonstration commands,
// sign-in and sign-out, and the listings that staff see only for their own
// firms.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/dispatcher.h"
#include "support/dispatch_call.h"
#include "support/practice.h"
#include "support/temp_dir.h"

namespace orv::app {
namespace {

using test::call;
using test::call_body;
using test::err;
using test::ok;

// The "name" of every object of a JSON array answer, in order.
std::vector<std::string> names_in(const Answer& answer) {
  // A failed answer is recorded as a test failure and gives an empty list, so the caller's
  // comparison also fails and the error text is never parsed as an array.
  EXPECT_TRUE(answer.ok) << answer.json;
  std::vector<std::string> names;
  if (!answer.ok) return names;
  for (const auto& item : nlohmann::json::parse(answer.json)) names.push_back(item.at("name").get<std::string>());
  return names;
}

// Works like names_in, but collects each object's integer "firmId", since firm-role entries are
// compared by id.
std::vector<std::int64_t> firm_ids_in(const Answer& answer) {
  EXPECT_TRUE(answer.ok) << answer.json;
  std::vector<std::int64_t> ids;
  if (!answer.ok) return ids;
  for (const auto& item : nlohmann::json::parse(answer.json)) ids.push_back(item.at("firmId").get<std::int64_t>());
  return ids;
}

TEST(DemonstrationCommands, GreetAndResetTouchNothing) {
  test::DataSandbox sandbox;
  Dispatcher dispatcher(Services{});
  // An empty name still gives the whole greeting, with nothing between "Hello, " and "!".
  EXPECT_EQ(call(dispatcher, "greet", R"({"name":""})"), ok(R"("Hello, ! You've been greeted from C++!")"));
  EXPECT_EQ(call(dispatcher, "greet", R"({"name":"Siti \"S\" \u00e9"})"),
            ok(R"("Hello, Siti \"S\" é! You've been greeted from C++!")"));
  EXPECT_EQ(call(dispatcher, "reset_database", "{}"), ok(R"("RESET_OK")"));
  // A raw body that is not JSON, here a single zero byte, still answers RESET_OK.
  EXPECT_EQ(call_body(dispatcher, "reset_database", Body{RawBytes{"\x00"}}), ok(R"("RESET_OK")"));
  // No practice was made here, and neither command leaves an auth.db in the sandbox.
  EXPECT_FALSE(std::filesystem::exists(sandbox.auth_dir() / "auth.db"));
}

TEST(SignIn, AnswersTheUserAndSignOutAnswersNull) {
  test::DataSandbox sandbox;
  Dispatcher dispatcher(Services{});
  const auto p = test::make_practice(dispatcher);
  // A username with padding and capitals still signs in as the accountant.
  auto answer = call(dispatcher, "auth_login", R"({"username":"  ACCOUNTANT ","password":"pw-accountant"})");
  ASSERT_TRUE(answer.ok) << answer.json;
  auto response = nlohmann::json::parse(answer.json);
  // The answer holds only the "user" object, whose id, role and firmId match the practice's
  // accountant in Alpha.
  ASSERT_EQ(response.size(), 1u);
  EXPECT_EQ(response.at("user").at("id"), p.accountant);
  EXPECT_EQ(response.at("user").at("role"), "accountant");
  EXPECT_EQ(response.at("user").at("firmId"), p.alpha);
  // Signed in as the accountant: its own firms answer, the admin's do not.
  EXPECT_EQ(names_in(call(dispatcher, "auth_user_firms", nlohmann::json{{"userId", p.accountant}}.dump())),
            (std::vector<std::string>{"Alpha", "Beta"}));
  // After signing out, the same listing is refused. A second sign-out, with nobody signed in, also
  // answers null.
  EXPECT_EQ(call(dispatcher, "auth_logout", "{}"), ok("null"));
  EXPECT_EQ(call(dispatcher, "auth_user_firms", nlohmann::json{{"userId", p.accountant}}.dump()), err("sign in first"));
  EXPECT_EQ(call(dispatcher, "auth_logout", "{}"), ok("null"));
}

TEST(StaffListings, NonAdminsSeeOnlyTheirOwnFirms) {
  test::DataSandbox sandbox;
  Dispatcher dispatcher(Services{});
  const auto p = test::make_practice(dispatcher);
  // Gives the auditor a role in Gamma, so the admin's role listing below shows Gamma beside Beta.
  nlohmann::json role = {{"firmId", p.gamma}, {"userId", p.auditor}, {"role", "auditor"}};
  ASSERT_TRUE(call(dispatcher, "fr_assign_firm_role", nlohmann::json{{"req", role}}.dump()).ok);

  // The admin sees everything.
  EXPECT_EQ(names_in(call(dispatcher, "auth_list_firms", "{}")), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
  // The admin sees one entry per firm role: Beta's from the practice and Gamma's just added.
  EXPECT_EQ(firm_ids_in(call(dispatcher, "fr_list_firm_roles", "{}")), (std::vector<std::int64_t>{p.beta, p.gamma}));
  EXPECT_EQ(names_in(call(dispatcher, "auth_user_firms", nlohmann::json{{"userId", p.accountant}}.dump())),
            (std::vector<std::string>{"Alpha", "Beta"}));

  test::sign_in_as(dispatcher, "accountant");
  EXPECT_EQ(names_in(call(dispatcher, "auth_list_firms", "{}")), (std::vector<std::string>{"Alpha", "Beta"}));
  // The accountant sees only Beta's role, and Gamma's stays hidden even when asked for by firmId.
  // Asking for another user's firms is refused with that user's id.
  EXPECT_EQ(firm_ids_in(call(dispatcher, "fr_list_firm_roles", "{}")), (std::vector<std::int64_t>{p.beta}));
  EXPECT_EQ(call(dispatcher, "fr_list_firm_roles", nlohmann::json{{"firmId", p.gamma}}.dump()), ok("[]"));
  EXPECT_EQ(call(dispatcher, "auth_user_firms", nlohmann::json{{"userId", p.auditor}}.dump()),
            err("user #" + std::to_string(p.auditor) + " is not your account"));

  test::sign_in_as(dispatcher, "secretary");
  // The secretary sees only Alpha, and no firm role is listed for it.
  EXPECT_EQ(names_in(call(dispatcher, "auth_list_firms", "{}")), (std::vector<std::string>{"Alpha"}));
  EXPECT_EQ(call(dispatcher, "fr_list_firm_roles", "{}"), ok("[]"));
}

TEST(ServiceCommands, AnswerAsynchronouslyWithTheSameTexts) {
  test::DataSandbox sandbox;
  Dispatcher dispatcher(Services{});
  test::make_practice(dispatcher);
  // Without the required model key, the call is refused while its arguments are read, with a
  // message naming both the key and the command.
  EXPECT_EQ(call(dispatcher, "ai_groq_complete", R"({"prompt":"hi"})"),
            err("invalid args `model` for command `ai_groq_complete`: "
                "command ai_groq_complete missing required key model"));
  // The image command fails in this sandbox, and its error text contains stability.key.
  auto answer = call(dispatcher, "ai_stability_text2image", R"({"prompt":"a cat"})");
  EXPECT_FALSE(answer.ok);
  EXPECT_NE(answer.json.find("stability.key"), std::string::npos) << answer.json;
}

}  // namespace
}  // namespace orv::app
