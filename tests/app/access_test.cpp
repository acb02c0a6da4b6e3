// Who may call each registered command: every command against nobody and
// each of the five roles, as the access table says; and the setup commands,
// open to anyone until the first user exists.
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
using test::err;

enum class Rule { Anyone, Setup, Admin, Staff, SignedIn, AuditorOrAdmin, SecretaryOrAdmin, AccountantOrAdmin };

struct Row {
  const char* command;
  const char* body;  // "{self}" stands for the caller's own user id
  Rule rule;
};

// The access table for the commands registered so far. auth_logout comes last:
// it signs the caller out.
const std::vector<Row> kRows = {
    {"auth_login", R"({"username":"nobody","password":"whatever"})", Rule::Anyone},
    {"greet", R"({"name":"x"})", Rule::Anyone},
    {"reset_database", "{}", Rule::Anyone},
    {"auth_seed_demo", "{}", Rule::Setup},
    {"auth_create_firm", R"({"name":" "})", Rule::Setup},
    {"auth_create_user", R"({"req":{"username":"x","password":"p","displayName":"d","role":"admin"}})", Rule::Setup},
    {"settings_get", R"({"key":"smtp.email"})", Rule::Setup},
    {"settings_set", R"({"key":"smtp.email","value":"office@example.org"})", Rule::Setup},
    {"auth_list_users", "{}", Rule::Admin},
    {"auth_reset_password", R"({"userId":987654,"newPassword":"long enough"})", Rule::Admin},
    {"auth_audit_trails", "{}", Rule::Admin},
    {"fr_assign_firm_role", R"({"req":{"firmId":987654,"userId":1,"role":"auditor"}})", Rule::Admin},
    {"fr_remove_firm_role", R"({"roleId":987654})", Rule::Admin},
    {"auth_list_firms", "{}", Rule::Staff},
    {"fr_list_firm_roles", "{}", Rule::Staff},
    {"ai_groq_complete", R"({"prompt":"p","model":"m"})", Rule::Staff},
    {"ai_hf_infer", R"({"prompt":"p","model":"m"})", Rule::Staff},
    {"ai_stability_text2image", R"({"prompt":"p"})", Rule::Staff},
    {"auth_user_firms", R"({"userId":{self}})", Rule::SignedIn},
    {"eng_list_clients", "{}", Rule::Staff},
    {"eng_list_sign_offs", "{}", Rule::Staff},
    {"eng_client_stats", "{}", Rule::Staff},
    {"eng_parse_hint", R"({"text":"","fallback":"x"})", Rule::Staff},
    {"eng_ocr_image", R"({"path":""})", Rule::Staff},
    {"eng_list_documents", R"({"clientId":987654})", Rule::Staff},
    {"eng_sign_off", R"({"req":{"clientId":987654,"auditorUserId":{self}}})", Rule::AuditorOrAdmin},
    {"intake_completeness", R"({"clientId":987654})", Rule::Staff},
    // Staff in scope or a client on its own client: every role, for a client
    // id that names nothing (who reaches which client: client_scope_test).
    {"eng_update_client", R"({"clientId":987654,"email":null})", Rule::SignedIn},
    {"cli_dashboard", R"({"clientId":987654})", Rule::SignedIn},
    {"cli_upload", R"({"clientId":987654,"userId":{self}})", Rule::SignedIn},
    {"cli_validate", R"({"clientId":987654,"provider":"groq"})", Rule::SignedIn},
    {"send_invite", R"({"clientId":987654})", Rule::SignedIn},
    // Signed in; a client user only for itself (portal_test).
    {"cli_client_for_user", R"({"userId":{self}})", Rule::SignedIn},
    {"cli_link_client", R"({"clientId":987654,"userId":{self}})", Rule::Staff},
    {"sec_list_filings", "{}", Rule::Staff},
    {"sec_governance_list", "{}", Rule::Staff},
    {"sec_list_deadlines", "{}", Rule::Staff},
    {"sec_compliance_status", R"({"clientId":987654})", Rule::Staff},
    // Secretary or admin, in scope: ids that name nothing (who reaches which
    // client: secretary_access_test).
    {"sec_save_filing", R"({"req":{"clientId":987654,"filingType":"lhdn_tax","status":"draft","payload":{}}})",
     Rule::SecretaryOrAdmin},
    {"sec_confirm_filing", R"({"filingId":987654,"secretaryId":null})", Rule::SecretaryOrAdmin},
    {"sec_governance_add", R"({"req":{"clientId":987654,"recordType":"director","title":"x"}})", Rule::SecretaryOrAdmin},
    {"sec_governance_update", R"({"recordId":987654})", Rule::SecretaryOrAdmin},
    {"sec_seed_deadlines", R"({"clientId":987654})", Rule::SecretaryOrAdmin},
    {"sec_notify_client", R"({"filingId":987654})", Rule::SecretaryOrAdmin},
    {"sec_validate_filing", R"({"filingId":987654,"provider":"groq"})", Rule::SecretaryOrAdmin},
    {"acc_preview", R"({"clientId":987654})", Rule::Staff},
    {"sit_preview", R"({"clientId":987654})", Rule::Staff},
    // Accountant or admin, in scope (who reaches which client: accounts_preview_test).
    {"acc_save_review", R"({"req":{"clientId":987654,"itemOverrides":{},"userId":{self}}})", Rule::AccountantOrAdmin},
    {"acc_release", R"({"clientId":987654,"userId":{self}})", Rule::AccountantOrAdmin},
    {"sit_save_figures", R"({"req":{"clientId":987654,"figures":{"revenueCents":0,"expensesCents":0,"netCents":0,)"
                         R"("cashCents":0,"retainedEarningsCents":0,"lastYearRevenueCents":0,)"
                         R"("lastYearExpensesCents":0,"lastYearNetCents":0},"userId":{self}}})",
     Rule::AccountantOrAdmin},
    {"sit_confirm_preview", R"({"clientId":987654,"userId":{self}})", Rule::AccountantOrAdmin},
    {"sit_validate_compliance", R"({"clientId":987654,"userId":{self}})", Rule::AccountantOrAdmin},
    // Staff; a registered client's draft only by its firm's (company_scope_test).
    {"save_report_pdf", R"({"company":"Unregistered Co","year":"2025","bytes":[37,80,68,70]})", Rule::Staff},
    {"auth_logout", "{}", Rule::Anyone},
};

const std::vector<std::string> kCallers = {"nobody", "admin", "accountant", "auditor", "secretary", "client"};

// The refusal the table gives this caller, or nothing when the call may run.
std::optional<std::string> expected_refusal(Rule rule, const std::string& caller, const std::string& command) {
  const bool nobody = caller == "nobody";
  switch (rule) {
    case Rule::Anyone:
      return std::nullopt;
    case Rule::Setup:
      if (caller == "admin") return std::nullopt;
      return "only an administrator may do this once users exist";
    case Rule::Admin:
      if (nobody) return "sign in first";
      if (caller == "admin") return std::nullopt;
      return "the " + caller + " role may not use " + command;
    case Rule::Staff:
      if (nobody) return "sign in first";
      if (caller == "client") return "the client role may not use " + command;
      return std::nullopt;
    case Rule::SignedIn:
      if (nobody) return "sign in first";
      return std::nullopt;
    case Rule::AuditorOrAdmin:
    case Rule::SecretaryOrAdmin:
    case Rule::AccountantOrAdmin: {
      if (nobody) return "sign in first";
      const char* role = rule == Rule::AuditorOrAdmin     ? "auditor"
                         : rule == Rule::SecretaryOrAdmin ? "secretary"
                                                          : "accountant";
      if (caller == "admin" || caller == role) return std::nullopt;
      return "the " + caller + " role may not use " + command;
    }
  }
  return std::nullopt;
}

std::string with_self(std::string body, std::int64_t self) {
  auto at = body.find("{self}");
  if (at != std::string::npos) body.replace(at, 6, std::to_string(self));
  return body;
}

TEST(AccessTable, EachCommandForNobodyAndEachRole) {
  test::DataSandbox sandbox;
  Dispatcher dispatcher(Services{});
  const auto practice = test::make_practice(dispatcher);
  for (const auto& caller : kCallers) {
    if (caller == "nobody") {
      dispatcher.sign_out();
    } else {
      test::sign_in_as(dispatcher, caller);
    }
    for (const auto& row : kRows) {
      SCOPED_TRACE(caller + " calling " + row.command);
      auto answer = call(dispatcher, row.command, with_self(row.body, practice.user(caller)));
      auto refusal = expected_refusal(row.rule, caller, row.command);
      if (refusal) {
        EXPECT_EQ(answer, err(*refusal));
        continue;
      }
      // Let through: whatever the operation answers, it is none of the refusals.
      for (const std::string& text : {std::string("sign in first"), std::string("only an administrator may do this once users exist"),
                                      "the " + caller + " role may not use " + row.command}) {
        EXPECT_NE(answer, err(text));
      }
    }
  }
}

TEST(AccessTable, SetupCommandsAreOpenUntilTheFirstUserExists) {
  test::DataSandbox sandbox;
  Dispatcher dispatcher(Services{});
  EXPECT_EQ(call(dispatcher, "settings_set", R"({"key":"demo.user_password","value":"pw-demo"})"), test::ok("null"));
  EXPECT_EQ(call(dispatcher, "settings_get", R"({"key":"demo.user_password"})").ok, true);
  EXPECT_EQ(call(dispatcher, "auth_create_firm", R"({"name":"First Firm"})").ok, true);
  EXPECT_NE(call(dispatcher, "auth_seed_demo", "{}"), err("only an administrator may do this once users exist"));
  EXPECT_EQ(call(dispatcher, "auth_create_user",
                 R"({"req":{"username":"boss","password":"pw-boss","displayName":"Boss","role":"admin"}})")
                .ok,
            true);
  // The first user closes setup to everyone but an administrator.
  // (Arguments are still read first, so each call is well formed.)
  for (const auto& row : kRows) {
    if (row.rule != Rule::Setup) continue;
    SCOPED_TRACE(row.command);
    EXPECT_EQ(call(dispatcher, row.command, row.body), err("only an administrator may do this once users exist"));
  }
  EXPECT_TRUE(call(dispatcher, "auth_login", R"({"username":"boss","password":"pw-boss"})").ok);
  EXPECT_EQ(call(dispatcher, "settings_get", R"({"key":"nothing.here"})"), test::ok("null"));
}

}  // namespace
}  // namespace orv::app
