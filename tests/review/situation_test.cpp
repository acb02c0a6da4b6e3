// The financial situation through the real dispatcher: figures from document
// text until the first save, saved figures read back, the two stamps, and the
// previews of the seeded demo clients.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "review/review_fixture.h"

namespace orv::test {
namespace {

using nlohmann::json;

// Builds the eight figures in cents under the same keys the situation returns in "financial". The
// arguments run this year's revenue, expenses, net, cash and retained earnings, then last year's
// revenue, expenses and net. The tests below depend on that order.
json figures_of(std::int64_t revenue, std::int64_t expenses, std::int64_t net, std::int64_t cash,
                std::int64_t retained, std::int64_t last_revenue, std::int64_t last_expenses, std::int64_t last_net) {
  return {{"revenueCents", revenue},      {"expensesCents", expenses},
          {"netCents", net},              {"cashCents", cash},
          {"retainedEarningsCents", retained}, {"lastYearRevenueCents", last_revenue},
          {"lastYearExpensesCents", last_expenses}, {"lastYearNetCents", last_net}};
}

// Keeps the order of the situation's notes, so tests can compare the titles as a sequence. Because
// at() is used, a reply without "notes" or a note without "title" throws.
std::vector<std::string> note_titles(const json& situation) {
  std::vector<std::string> out;
  for (const auto& note : situation.at("notes")) out.push_back(note.at("title").get<std::string>());
  return out;
}

// Adds nothing to ReviewTest. It only gives these cases their own suite name.
class SituationTest : public ReviewTest {};

// With no saved row and no document text to read, every figure comes back as 0. The three growth
// percentages come back null and cash flow comes back "unknown".
TEST_F(SituationTest, NothingCapturedAndNoText) {
  const auto client = client_of_type("Sdn Bhd");
  // Four of the five checklist types are registered, so payroll is the only item left missing.
  // That is why the notes hold just its "Missing" note and the payroll note that follows it.
  add_types(client, {"financial_statements", "ssm_annual_return", "tax_filings", "governance_docs"});
  const auto s = situation(client);
  const auto& f = s.at("financial");
  for (const char* key : {"revenueCents", "expensesCents", "netCents", "cashCents", "retainedEarningsCents",
                          "lastYearRevenueCents", "lastYearExpensesCents", "lastYearNetCents"}) {
    EXPECT_EQ(f.at(key), 0) << key;
  }
  EXPECT_EQ(f.at("message"), "No net profit/loss captured yet — upload financial statements or enter figures.");
  EXPECT_EQ(f.at("cashFlow"), "unknown");
  EXPECT_EQ(f.at("revenueGrowthPct"), nullptr);
  EXPECT_EQ(f.at("expenseGrowthPct"), nullptr);
  EXPECT_EQ(f.at("netGrowthPct"), nullptr);
  EXPECT_EQ(note_titles(s), (std::vector<std::string>{"Missing: Payroll — EPF / SOCSO / EIS",
                                                     "Payroll obligations outstanding"}));
  // The review part is the accounts preview's.
  const auto p = preview(client);
  // The situation carries the accounts preview's own review fields. Each listed key must hold
  // exactly the value that preview() returns for the same client.
  for (const char* key : {"client", "entityClass", "entityLabel", "outOfScope", "items", "summary", "previewConfirmed",
                          "complianceValidated", "releaseAllowed", "released"}) {
    EXPECT_EQ(s.at(key), p.at(key)) << key;
  }
  // For an unknown client id, the situation fails with the preview's error text unchanged,
  // engagement prefix included.
  EXPECT_EQ(try_call("sit_preview", {{"clientId", 987654}}),
            err(std::string("preview error: engagement error: ") + kNoClient.data()));
}

// Before any save, figures are read from document text, including a document typed "other".
// "Revenue 120,000 100,000" gives 12000000 cents this year and 10000000 last year, so growth is
// (120000 − 100000) / 100000 = 20%. "30,000.50" gives 3000050. The parenthesised "(500)" reads as
// −50000.
TEST_F(SituationTest, FiguresComeFromDocumentTextUntilTheFirstSave) {
  const auto client = client_of_type("Sdn Bhd");
  add_document(client, "financial_statements", "Revenue 120,000 100,000\nNet profit 30,000.50\n");
  add_document(client, "other", "Cash at bank (500)\n");
  const auto from_text = situation(client).at("financial");
  EXPECT_EQ(from_text.at("revenueCents"), 12000000);
  EXPECT_EQ(from_text.at("lastYearRevenueCents"), 10000000);
  EXPECT_EQ(from_text.at("netCents"), 3000050);
  EXPECT_EQ(from_text.at("cashCents"), -50000);
  EXPECT_EQ(from_text.at("revenueGrowthPct"), 20);
  // Reading figures from text stores nothing: the financial_summary table stays empty.
  EXPECT_EQ(sql_text("SELECT COUNT(*) FROM financial_summary"), "0");

  // A saved row of zeros is used as it is: the text is not read again.
  auto saved = save_figures(client, figures_of(0, 0, 0, 0, 0, 0, 0, 0));
  // Once a row is saved, even one of all zeros, it is used as stored. Net reads 0 although the
  // text still says 30,000.50.
  ASSERT_TRUE(saved.ok) << saved.json;
  EXPECT_EQ(json::parse(saved.json).at("financial").at("revenueCents"), 0);
  EXPECT_EQ(situation(client).at("financial").at("netCents"), 0);
}

TEST_F(SituationTest, SavedFiguresReadBackWithLastYearsExpenses) {
  const auto client = client_of_type("Sdn Bhd");
  // Worked growth from these figures. Revenue is (90 − 100) / 100 = −10%. Expenses are (1210 −
  // 1000) / 1000 = 21%. Net is (5000000 − 4000000) / 4000000 = 25%. Cash of −1 cent is the RM 0.01
  // overdraft.
  auto saved = save_figures(client, figures_of(90, 1210, 5000000, -1, 700, 100, 1000, 4000000));
  ASSERT_TRUE(saved.ok) << saved.json;
  const auto s = json::parse(saved.json);
  // The save answers with the whole situation, identical to what a fresh read returns afterwards.
  EXPECT_EQ(situation(client), s);
  const auto& f = s.at("financial");
  EXPECT_EQ(f.at("lastYearExpensesCents"), 1000);
  EXPECT_EQ(f.at("revenueGrowthPct"), -10);
  EXPECT_EQ(f.at("expenseGrowthPct"), 21);
  EXPECT_EQ(f.at("netGrowthPct"), 25);
  EXPECT_EQ(f.at("cashFlowMessage"), "Negative cash position (overdraft) of RM 0.01.");
  EXPECT_EQ(note_titles(s).size(), 5u + 7u);  // five missing items, then the figures' notes
  // Index 6 is the second of the figures' notes, because indexes 0 to 4 are the five missing
  // items. Its body shows 90 cents as RM 0.90.
  EXPECT_EQ(s.at("notes").at(6).at("body"), "Revenue contracted -10% vs last year (RM 0.90 this year).");
  // The saved row records the signed-in user as updated_by.
  EXPECT_EQ(sql_text("SELECT updated_by FROM financial_summary WHERE client_id = " + std::to_string(client)),
            std::to_string(me()));
  // Audit entries read action|role|detail, and the save's entry is the newest one.
  EXPECT_EQ(audit_of(client).back(), "financial_saved|accountant|financial figures captured for 'Client 1'");

  // A second save replaces every figure.
  ASSERT_TRUE(save_figures(client, figures_of(1, 2, 3, 4, 5, 6, 7, 8)).ok);
  // After the second save, revenue, last year's expenses and last year's net read 1, 7 and 8. The
  // first save's 90, 1000 and 4000000 are gone.
  EXPECT_EQ(sql_text("SELECT revenue_cents || ',' || last_year_expenses_cents || ',' || last_year_net_cents FROM "
                     "financial_summary"),
            "1,7,8");
  // Saving for an unknown client fails with the engagement error alone, without the "preview
  // error:" prefix that sit_preview adds.
  EXPECT_EQ(save_figures(987654, figures_of(1, 2, 3, 4, 5, 6, 7, 8)),
            err(std::string("engagement error: ") + kNoClient.data()));
}

TEST_F(SituationTest, StampsSetTheirTimeAndKeepTheReview) {
  const auto client = client_of_type("Sdn Bhd");
  // The note and override are saved first, so the checks below can show that neither stamp clears
  // them.
  ASSERT_TRUE(save_review(client, {{"note", "keep me"}, {"itemOverrides", {{"payroll", "compliant"}}}}).ok);
  auto confirmed = stamp("sit_confirm_preview", client);
  ASSERT_TRUE(confirmed.ok) << confirmed.json;
  EXPECT_EQ(json::parse(confirmed.json).at("previewConfirmed"), true);
  // Confirming the preview does not also validate compliance. Each stamp sets only its own flag.
  EXPECT_EQ(json::parse(confirmed.json).at("complianceValidated"), false);
  auto validated = stamp("sit_validate_compliance", client);
  ASSERT_TRUE(validated.ok) << validated.json;
  EXPECT_EQ(json::parse(validated.json).at("complianceValidated"), true);

  const auto p = preview(client);
  EXPECT_EQ(p.at("reviewNote"), "keep me");
  EXPECT_EQ(p.at("itemOverrides"), (json{{"payroll", "compliant"}}));
  const auto audit = audit_of(client);
  // The two stamps are the last two audit entries, in the order they were called.
  EXPECT_EQ(audit.at(audit.size() - 2), "preview_confirmed|accountant|accountant preview_confirmed for 'Client 1'");
  EXPECT_EQ(audit.back(), "compliance_validated|accountant|accountant compliance_validated for 'Client 1'");

  // A stamp on a client without a review row makes one with the defaults.
  const auto fresh = client_of_type("PLT");
  // The fresh PLT client has no review row until this stamp. The row it creates has no entity
  // override, item_overrides of "{}" and no preview_confirmed_at, so validating does not also set
  // the confirmation time.
  ASSERT_TRUE(stamp("sit_validate_compliance", fresh).ok);
  EXPECT_EQ(sql_text("SELECT COALESCE(entity_override, 'none') || ',' || item_overrides || ',' || "
                     "(preview_confirmed_at IS NULL) FROM client_reviews WHERE client_id = " +
                     std::to_string(fresh)),
            "none,{},1");
  // The stamp commands share the engagement error for an unknown client.
  EXPECT_EQ(stamp("sit_confirm_preview", 987654), err(std::string("engagement error: ") + kNoClient.data()));
}

// The seeded demo: its accountant previews the four demo clients, on a day
// when only Gamma's EPF / SOCSO deadline (15 January 2026) has passed.
TEST(DemoClientsReview, PreviewsOfTheSeededClients) {
  // A plain TEST with its own sandbox and dispatcher, so that the services' today can be fixed
  // before any call is made.
  DataSandbox sandbox;
  app::Services services;
  // Today is 2026-02-01, so of the demo deadlines only the 2026-01-15 EPF / SOCSO date lies in the
  // past.
  services.today = [] { return Date{std::chrono::year{2026}, std::chrono::month{2}, std::chrono::day{1}}; };
  app::Dispatcher dispatcher{services};
  // Both demo passwords are set before seeding. The accountant's login below succeeds with the
  // value stored under demo.user_password.
  ASSERT_TRUE(call(dispatcher, "settings_set", R"({"key":"demo.admin_password","value":"demo-admin-pw"})").ok);
  ASSERT_TRUE(call(dispatcher, "settings_set", R"({"key":"demo.user_password","value":"demo-user-pw"})").ok);
  auto seeded = call(dispatcher, "auth_seed_demo", "{}");
  ASSERT_TRUE(seeded.ok) << seeded.json;
  ASSERT_TRUE(call(dispatcher, "auth_login", R"({"username":"accountant","password":"demo-user-pw"})").ok);
  auto clients = call(dispatcher, "eng_list_clients", "{}");
  ASSERT_TRUE(clients.ok) << clients.json;

  // Previews are keyed by client name, so the order eng_list_clients returns does not matter.
  std::map<std::string, json> by_name;
  for (const auto& client : json::parse(clients.json)) {
    auto answer = call(dispatcher, "sit_preview", json{{"clientId", client.at("id")}}.dump());
    ASSERT_TRUE(answer.ok) << answer.json;
    by_name[client.at("name").get<std::string>()] = json::parse(answer.json);
  }
  ASSERT_EQ(by_name.size(), 4u);
  const auto& alpha = by_name.at("Alpha Sdn Bhd");
  EXPECT_EQ(alpha.at("entityClass"), "sdn_bhd");
  EXPECT_EQ(alpha.at("summary"), "compliant");
  EXPECT_EQ(alpha.at("releaseAllowed"), false);  // nothing confirmed yet
  const auto& beta = by_name.at("Beta Trading");
  EXPECT_EQ(beta.at("entityClass"), "private_other");
  EXPECT_EQ(beta.at("summary"), "missing");
  const auto& delta = by_name.at("Delta Green Sdn Bhd");
  // Items are positional: for these checks index 2 is the tax item and index 3 is payroll.
  EXPECT_EQ(delta.at("items").at(2).at("status"), "compliant");  // its tax computation is on file
  EXPECT_EQ(delta.at("summary"), "missing");
  const auto& gamma = by_name.at("Gamma Electrical Engineering");
  EXPECT_EQ(gamma.at("entityClass"), "sdn_bhd");
  EXPECT_EQ(gamma.at("items").at(3).at("status"), "non_compliant");
  // A payroll document is on file, but the overdue deadline still makes the item non_compliant.
  // That alone turns Gamma's summary non_compliant.
  EXPECT_EQ(gamma.at("items").at(3).at("evidence"), "Document on file, but deadline overdue (due 2026-01-15)");
  EXPECT_EQ(gamma.at("summary"), "non_compliant");
  // The non-compliant payroll note is listed first among Gamma's notes.
  EXPECT_EQ(gamma.at("notes").at(0).at("title"), "Non-compliant: Payroll — EPF / SOCSO / EIS");
}

}  // namespace
}  // namespace orv::test
