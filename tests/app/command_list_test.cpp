// The whole command set the page relies on, with each command's kind and its
// arguments (key and reader type) in reading order. A command is either
// registered exactly so, or listed as not yet built and answered as unknown;
// a typo in a name, key, type or kind fails here the day the command lands.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/commands.h"
#include "app/registry.h"
#include "support/dispatch_call.h"
#include "support/temp_dir.h"

namespace orv::app {
namespace {

// Short aliases for the two command kinds keep each row of the table on one line.
constexpr auto S = CommandKind::Sync;
constexpr auto A = CommandKind::Async;

// One expected command. It holds the name to look up, the kind and argument list the registered
// command must equal, and whether it should be registered at all.
struct Listed {
  const char* name;
  CommandKind kind;
  // The list is compared whole with the registered one, so a renamed key, a changed type string or
  // a swapped order fails the check. The type strings are compared only as text.
  std::vector<ArgumentSpec> arguments;
  // False means the registry must not hold the name, and a call to it must be answered as an
  // unknown command.
  bool built;
};

// The list is built once, on the first call, as a function-local static. It is then handed out by
// reference, so every test reads the same entries without copying them.
const std::vector<Listed>& command_set() {
  static const std::vector<Listed> list = {
      // Accounts, settings, services.
      {"auth_login", S, {{"username", "s"}, {"password", "s"}}, true},
      {"auth_logout", S, {}, true},
      {"auth_list_firms", S, {}, true},
      {"auth_create_firm", S, {{"name", "s"}}, true},
      {"auth_list_users", S, {}, true},
      {"auth_create_user", S, {{"req", "CreateUserRequest"}}, true},
      {"auth_user_firms", S, {{"userId", "i"}}, true},
      {"auth_reset_password", S, {{"userId", "i"}, {"newPassword", "s"}}, true},
      {"auth_audit_trails", S, {{"firmId", "i?"}, {"role", "s?"}, {"action", "s?"}}, true},
      {"auth_seed_demo", S, {}, true},
      {"fr_list_firm_roles", S, {{"firmId", "i?"}}, true},
      {"fr_assign_firm_role", S, {{"req", "FirmRoleInput"}}, true},
      {"fr_remove_firm_role", S, {{"roleId", "i"}}, true},
      {"settings_get", S, {{"key", "s"}}, true},
      {"settings_set", S, {{"key", "s"}, {"value", "s"}}, true},
      {"ai_groq_complete", A, {{"prompt", "s"}, {"model", "s"}}, true},
      {"ai_hf_infer", A, {{"prompt", "s"}, {"model", "s"}}, true},
      {"ai_stability_text2image", A, {{"prompt", "s"}}, true},
      {"greet", S, {{"name", "s"}}, true},
      {"reset_database", S, {}, true},
      // Engagements, intake, client portal.
      {"eng_list_clients", S, {{"firmId", "i?"}}, true},
      {"eng_create_client", S, {{"req", "CreateClientRequest"}}, true},
      {"eng_update_client", S, {{"clientId", "i"}, {"email", "s?"}}, true},
      {"eng_upsert_client_from_parse", S, {{"req", "ClientHintRequest"}}, true},
      {"eng_parse_hint", S, {{"text", "s"}, {"fallback", "s"}}, true},
      {"eng_ocr_image", S, {{"path", "s"}}, true},
      {"eng_list_documents", S, {{"clientId", "i"}}, true},
      {"eng_sign_off", S, {{"req", "SignOffRequest"}}, true},
      {"eng_list_sign_offs", S, {{"clientId", "i?"}}, true},
      {"eng_client_stats", S, {}, true},
      {"intake_completeness", S, {{"clientId", "i"}}, true},
      {"intake_upload_paths", S,
       {{"firmId", "i"}, {"userId", "i"}, {"role", "s"}, {"clientId", "i?"}, {"autoCreateName", "s?"},
        {"sources", "[s]"}},
       true},
      {"intake_bulk_upload", A,
       {{"firmId", "i"}, {"userId", "i"}, {"role", "s"}, {"clientId", "i?"}, {"autoCreateName", "s?"}}, true},
      {"register_document", A, {{"req", "AddDocumentRequest"}}, true},
      {"send_invite", S, {{"clientId", "i"}}, true},
      {"cli_client_for_user", S, {{"userId", "i"}}, true},
      {"cli_dashboard", S, {{"clientId", "i"}}, true},
      {"cli_link_client", S, {{"clientId", "i"}, {"userId", "i"}}, true},
      {"cli_upload", A, {{"clientId", "i"}, {"userId", "i"}}, true},
      {"cli_validate", A, {{"clientId", "i"}, {"provider", "s"}}, true},
      // Review, ledgers, compliance.
      {"acc_preview", S, {{"clientId", "i"}}, true},
      {"acc_save_review", S, {{"req", "ReviewSaveRequest"}}, true},
      {"acc_release", S, {{"clientId", "i"}, {"userId", "i"}}, true},
      {"sit_preview", S, {{"clientId", "i"}}, true},
      {"sit_save_figures", S, {{"req", "SaveFiguresRequest"}}, true},
      {"sit_confirm_preview", S, {{"clientId", "i"}, {"userId", "i"}}, true},
      {"sit_validate_compliance", S, {{"clientId", "i"}, {"userId", "i"}}, true},
      {"validate_malaysian_batch", S, {{"profile", "ClientProfile"}, {"records", "[RawRecord]"}}, true},
      {"save_validated_batch", S,
       {{"company", "s"}, {"year", "s"}, {"records", "[RawRecord]"}, {"findings", "[MissingFieldReport]"}}, true},
      {"freeze_fiscal_ledger", S, {{"company", "s"}, {"year", "s"}, {"frozen", "b"}}, true},
      {"initialize_client_database", S, {{"company", "s"}, {"year", "s"}}, true},
      {"evaluate_malaysian_compliance", S, {{"req", "SmeEvaluationRequest"}}, true},
      // Secretarial work and file output.
      {"sec_list_filings", S, {{"clientId", "i?"}}, true},
      {"sec_save_filing", S, {{"req", "FilingSaveRequest"}}, true},
      {"sec_confirm_filing", S, {{"filingId", "i"}, {"secretaryId", "i?"}}, true},
      {"sec_validate_filing", A, {{"filingId", "i"}, {"provider", "s"}}, true},
      {"sec_notify_client", S, {{"filingId", "i"}}, true},
      {"sec_list_deadlines", S, {{"clientId", "i?"}}, true},
      {"sec_seed_deadlines", S, {{"clientId", "i"}}, true},
      {"sec_governance_list", S, {{"clientId", "i?"}}, true},
      {"sec_governance_add", S, {{"req", "GovernanceAddRequest"}}, true},
      {"sec_governance_update", S, {{"recordId", "i"}, {"detail", "s?"}, {"updatedBy", "i?"}}, true},
      {"sec_compliance_status", S, {{"clientId", "i?"}}, true},
      {"save_report_pdf", S, {{"company", "s"}, {"year", "s"}, {"bytes", "y"}}, true},
      {"save_error_log", S, {{"payload", "s"}}, true},
      {"save_audit_pdf_file", A, {{"fileName", "s"}, {"pdfBytes", "y"}}, true},
      {"export_web_build", A, {}, true},
  };
  return list;
}

// Checks the table on its own, before any registry is consulted, so a slip in the table itself is
// reported apart from a registration mismatch.
TEST(CommandSet, TheListItselfHoldsSixtySixCommandsAndSignOut) {
  const auto& list = command_set();
  // Adding or removing a row means changing this count, and the async count on the next line if
  // the row is async.
  EXPECT_EQ(list.size(), 67u);
  // Counts the rows whose kind field equals A. The table holds ten of them.
  EXPECT_EQ(std::ranges::count(list, A, &Listed::kind), 10);
  std::vector<std::string> names;
  for (const auto& c : list) names.emplace_back(c.name);
  // Sorting puts equal names next to each other. Two "greet" rows would then sit side by side, and
  // adjacent_find would stop there instead of reaching end().
  std::ranges::sort(names);
  // Reaching end() means every name in the table appears once.
  EXPECT_EQ(std::ranges::adjacent_find(names), names.end());
}

TEST(CommandSet, RegisteredExactlyAsListedOrNotYetBuilt) {
  test::DataSandbox sandbox;
  const Registry registry = app_registry();
  // A dispatcher with default services is needed only to check the answer given for rows not yet
  // built.
  Dispatcher dispatcher(Services{});
  for (const auto& c : command_set()) {
    // Tags every failure in this pass with the command's name, so a mismatch points straight at
    // its row.
    SCOPED_TRACE(c.name);
    const Command* command = registry.find(c.name);
    if (!c.built) {
      EXPECT_EQ(command, nullptr) << "registered but listed as not yet built";
      // A command that is not built must come back with this exact text, for example "Command
      // greet not found", even when called with an empty object.
      EXPECT_EQ(test::call(dispatcher, c.name, "{}"), test::err(std::string("Command ") + c.name + " not found"));
      continue;
    }
    // ASSERT rather than EXPECT: it ends the test here, because the next lines dereference the
    // command.
    ASSERT_NE(command, nullptr) << "listed as built but not registered";
    EXPECT_EQ(command->kind, c.kind);
    // When this fails, the PrintTo overload at the end of the file prints each argument as
    // key:type, so the differing entry can be read off.
    EXPECT_EQ(command->arguments, c.arguments);
  }
}

// Checks the other direction. Together with the test above, the registry and the table must agree
// both ways, so a command registered without a row also fails.
TEST(CommandSet, EveryRegisteredCommandIsListed) {
  for (const auto& name : app_registry().names()) {
    // Names starting with "plugin:" are left out of this check, so they need no row in the table.
    if (name.starts_with("plugin:")) continue;
    // The streamed message names the registered command that has no row, so the failure says what
    // to add to the table.
    EXPECT_TRUE(std::ranges::any_of(command_set(), [&](const Listed& c) { return name == c.name; }))
        << name << " is registered but not in the command set";
  }
}

}  // namespace
}  // namespace orv::app

namespace orv::app {
// Readable failures for the argument lists.
void PrintTo(const ArgumentSpec& a, std::ostream* os) { *os << a.key << ":" << a.type; }
}  // namespace orv::app
