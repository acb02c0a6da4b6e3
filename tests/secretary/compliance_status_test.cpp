// The secretary's readiness view through the dispatcher, on a fixed today:
// the seeded demo clients, then some of them released and signed off; the
// order by name bytes, deadlines that are done, an id that names no client,
// and the rows a non-admin reaches.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engagements/engagement_fixture.h"
#include "support/sql_peek.h"

namespace orv::secretary {
namespace {

using nlohmann::json;
using namespace std::chrono;

class ComplianceStatus : public test::EngagementTest {
 protected:
  ComplianceStatus() { test::sign_in_as(dated_, "admin"); }

  json status(const json& body) {
    auto answer = test::call(dated_, "sec_compliance_status", body.dump());
    EXPECT_TRUE(answer.ok) << answer.json;
    return answer.ok ? json::parse(answer.json) : json();
  }
  // name: documents/sign-offs complete missing released audit filing overdue/upcoming
  std::vector<std::string> summary(const json& body) {
    std::vector<std::string> out;
    for (const auto& s : status(body)) {
      std::string missing;
      for (const auto& key : s.at("missing")) missing += (missing.empty() ? "" : ",") + key.get<std::string>();
      out.push_back(fmt_row(s, missing));
    }
    return out;
  }
  static std::string fmt_row(const json& s, const std::string& missing) {
    auto flag = [&](const char* key) { return s.at(key).get<bool>() ? std::string("y") : std::string("n"); };
    return s.at("name").get<std::string>() + ": " + std::to_string(s.at("documents").get<int>()) + "/" +
           std::to_string(s.at("signOffs").get<int>()) + " complete=" + flag("complete") + " missing=[" + missing +
           "] released=" + flag("released") + " audit=" + flag("readyForAudit") + " filing=" +
           flag("readyForFiling") + " " + std::to_string(s.at("overdue").get<int>()) + "/" +
           std::to_string(s.at("upcoming").get<int>());
  }
  std::int64_t client_named(const std::string& name) {
    auto conn = raw_db();
    return test::sql_int(conn, "SELECT id FROM clients WHERE name = '" + name + "'");
  }
  // The accountant's release to the auditor, as the admin: every statutory
  // item corrected to compliant, the preview confirmed and compliance
  // validated first, as the release demands.
  void release(std::int64_t client) {
    json corrections = json::object();
    const json preview = ok_call("acc_preview", {{"clientId", client}});
    for (const auto& item : preview.at("items")) {
      corrections[item.at("key").get<std::string>()] = "compliant";
    }
    const json me = {{"clientId", client}, {"userId", practice_.admin}};
    ok_call("acc_save_review", {{"req", {{"clientId", client}, {"itemOverrides", corrections}, {"userId", practice_.admin}}}});
    ok_call("sit_confirm_preview", me);
    ok_call("sit_validate_compliance", me);
    ok_call("acc_release", me);
  }
  void seed_demo() {
    ok_call("settings_set", {{"key", "demo.admin_password"}, {"value", "demo-admin-pw"}});
    ok_call("settings_set", {{"key", "demo.user_password"}, {"value", "demo-user-pw"}});
    ok_call("auth_seed_demo", json::object());
  }

  // Today is fixed: 2026-06-01.
  app::Dispatcher dated_{app::Services{.today = [] { return Date{year{2026}, month{6}, day{1}}; }}};
};

TEST_F(ComplianceStatus, DemoClientsThenAReleaseAndASignOff) {
  seed_demo();
  const std::string all_missing = "financial_statements,ssm_annual_return,tax_filings,payroll,governance_docs";
  new_client(practice_.alpha, "aardvark holdings");  // small letters sort after capitals
  // Gamma's demo deadlines: 2026-01-15 overdue, 2026-06-30 upcoming, 2026-08-31 pending.
  EXPECT_EQ(summary(json::object()),
            (std::vector<std::string>{
                "Alpha Sdn Bhd: 5/0 complete=y missing=[] released=n audit=n filing=n 0/0",
                "Beta Trading: 2/0 complete=n missing=[ssm_annual_return,tax_filings,governance_docs] released=n "
                "audit=n filing=n 0/0",
                "Delta Green Sdn Bhd: 1/0 complete=n missing=[financial_statements,ssm_annual_return,payroll,"
                "governance_docs] released=n audit=n filing=n 0/0",
                "Gamma Electrical Engineering: 5/0 complete=y missing=[] released=n audit=n filing=n 1/1",
                "aardvark holdings: 0/0 complete=n missing=[" + all_missing + "] released=n audit=n filing=n 0/0",
            }));

  const auto gamma = client_named("Gamma Electrical Engineering");
  const auto beta = client_named("Beta Trading");
  release(gamma);
  release(beta);
  EXPECT_EQ(summary({{"clientId", gamma}}),
            std::vector<std::string>{
                "Gamma Electrical Engineering: 5/0 complete=y missing=[] released=y audit=y filing=n 1/1"});
  const auto alpha = client_named("Alpha Sdn Bhd");
  for (auto client : {gamma, beta, alpha}) {
    ok_call("eng_sign_off", {{"req", {{"clientId", client}, {"auditorUserId", practice_.admin}}}});
  }
  // A submitted filing makes its deadline done: it counts nowhere.
  ok_call("sec_save_filing", {{"req", {{"clientId", gamma}, {"filingType", "ssm_annual_return"},
                                       {"status", "submitted"}, {"payload", json::object()}}}});
  EXPECT_EQ(summary({{"clientId", gamma}}),
            std::vector<std::string>{
                "Gamma Electrical Engineering: 5/1 complete=y missing=[] released=y audit=y filing=y 1/0"});
  // Released and signed off, but the intake is incomplete: ready for neither.
  EXPECT_EQ(summary({{"clientId", beta}}),
            std::vector<std::string>{"Beta Trading: 2/1 complete=n missing=[ssm_annual_return,tax_filings,"
                                     "governance_docs] released=y audit=n filing=n 0/0"});
  // Complete and signed off, but never released: ready for neither.
  EXPECT_EQ(summary({{"clientId", alpha}}),
            std::vector<std::string>{"Alpha Sdn Bhd: 5/1 complete=y missing=[] released=n audit=n filing=n 0/0"});
  EXPECT_EQ(status({{"clientId", 987654}}), json::array());
}

TEST_F(ComplianceStatus, AnswersInTheRecordsOrderAndKeepsTheCallersFirms) {
  const auto mine = new_client(practice_.alpha, "Mine Sdn Bhd");
  const auto theirs = new_client(practice_.beta, "Theirs Sdn Bhd");
  const auto answer = test::call(dated_, "sec_compliance_status", json{{"clientId", mine}}.dump());
  ASSERT_TRUE(answer.ok) << answer.json;
  EXPECT_TRUE(answer.json.starts_with(R"([{"clientId":)" + std::to_string(mine) +
                                      R"(,"name":"Mine Sdn Bhd","entityType":null,"fye":null,"documents":0,)"))
      << answer.json;

  test::sign_in_as(dated_, "secretary");  // home firm Alpha only
  auto names = [&](const json& body) {
    std::vector<std::string> out;
    for (const auto& s : status(body)) out.push_back(s.at("name"));
    return out;
  };
  EXPECT_EQ(names(json::object()), std::vector<std::string>{"Mine Sdn Bhd"});
  EXPECT_EQ(names({{"clientId", theirs}}), std::vector<std::string>{});
  test::sign_in_as(dated_, "client");
  EXPECT_EQ(test::call(dated_, "sec_compliance_status", "{}"),
            test::err("the client role may not use sec_compliance_status"));
}

}  // namespace
}  // namespace orv::secretary
