// The accounts preview, the accountant's review and the release, through the
// real dispatcher against a real auth.db.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "review/review_fixture.h"

namespace orv::test {
namespace {

using nlohmann::json;

// All helpers come from ReviewTest; this fixture adds nothing of its own.
class AccountsPreviewTest : public ReviewTest {};

TEST_F(AccountsPreviewTest, NewClientWithoutReviewOrDocuments) {
  const auto client = client_of_type("Sdn Bhd");
  // A Sdn Bhd client with no documents gets five checklist items, each missing, so the summary is
  // missing and release is not allowed.
  const auto p = preview(client);
  EXPECT_EQ(p.at("client").at("id"), client);
  EXPECT_EQ(p.at("entityClass"), "sdn_bhd");
  EXPECT_EQ(p.at("entityLabel"), "Sdn Bhd (Private Limited Company)");
  EXPECT_EQ(p.at("outOfScope"), false);
  EXPECT_EQ(statuses(p), std::vector<std::string>(5, "missing"));
  EXPECT_EQ(p.at("items").at(0).at("evidence"), "No supporting document on file");
  EXPECT_EQ(p.at("summary"), "missing");
  EXPECT_EQ(p.at("released"), false);
  EXPECT_EQ(p.at("releasedAt"), nullptr);
  EXPECT_EQ(p.at("entityOverride"), nullptr);
  EXPECT_EQ(p.at("reviewNote"), nullptr);
  EXPECT_EQ(p.at("itemOverrides"), json::object());
  EXPECT_EQ(p.at("previewConfirmed"), false);
  EXPECT_EQ(p.at("complianceValidated"), false);
  EXPECT_EQ(p.at("releaseAllowed"), false);
  EXPECT_EQ(p.at("reports"), json::array());

  // An unknown client id is refused with the engagement error carrying the kNoClient text.
  EXPECT_EQ(try_call("acc_preview", {{"clientId", 987654}}), err(std::string("engagement error: ") + kNoClient.data()));
}

TEST_F(AccountsPreviewTest, ReviewIsSavedReloadedAndAppliedToTheItems) {
  const auto client = client_of_type("Sdn Bhd");
  add_types(client, {"financial_statements", "tax_filings"});
  // The note is trimmed. Of the three overrides, only payroll shows up in the items as an
  // accountant correction: "done" is not one of the statuses, and zzz names no item.
  auto saved = save_review(client, {{"entityOverride", "plt"},
                                    {"note", "  check the payroll  "},
                                    {"itemOverrides", {{"payroll", "compliant"}, {"tax_filings", "done"}, {"zzz", "missing"}}}});
  ASSERT_TRUE(saved.ok) << saved.json;
  const auto p = json::parse(saved.json);
  EXPECT_EQ(p.at("entityClass"), "plt");
  EXPECT_EQ(p.at("entityOverride"), "plt");
  EXPECT_EQ(p.at("reviewNote"), "check the payroll");
  // Every stored pair comes back, also those that are not applied.
  EXPECT_EQ(p.at("itemOverrides"), (json{{"payroll", "compliant"}, {"tax_filings", "done"}, {"zzz", "missing"}}));
  // With plt as the override, the list follows that class rather than the client's own Sdn Bhd
  // type.
  EXPECT_EQ(statuses(p), (std::vector<std::string>{"compliant", "missing", "compliant", "compliant", "missing"}));
  EXPECT_EQ(p.at("items").at(3).at("evidence"), "Corrected by accountant (compliant)");
  EXPECT_EQ(p.at("items").at(2).at("evidence"), "Supporting document on file");
  // The save answers with the same preview that a fresh preview call gives.
  EXPECT_EQ(preview(client), p);

  // Stored sorted by key, compact.
  EXPECT_EQ(sql_text("SELECT item_overrides FROM client_reviews WHERE client_id = " + std::to_string(client)),
            R"({"payroll":"compliant","tax_filings":"done","zzz":"missing"})");
  // Audit rows read action|role|text and name the client by its name.
  EXPECT_EQ(audit_of(client).back(), "client_review_saved|accountant|preview review updated for 'Client 1'");

  // A later save replaces the whole review; an empty override is none again.
  auto cleared = save_review(client, {{"entityOverride", ""}, {"note", "   "}});
  ASSERT_TRUE(cleared.ok) << cleared.json;
  const auto c = json::parse(cleared.json);
  // An empty override returns the class to the client's own type, and a note of only spaces
  // becomes null.
  EXPECT_EQ(c.at("entityClass"), "sdn_bhd");
  EXPECT_EQ(c.at("entityOverride"), nullptr);
  EXPECT_EQ(c.at("reviewNote"), nullptr);
  EXPECT_EQ(c.at("itemOverrides"), json::object());
}

TEST_F(AccountsPreviewTest, OnlyTheThreeChoosableClassesAreAccepted) {
  const auto client = client_of_type("Sole Proprietorship");
  // Matching is exact: a leading space or a change of case is refused, and public_listed, unknown
  // and llp cannot be chosen.
  for (const char* bad : {" sdn_bhd", "Sdn_Bhd", "public_listed", "unknown", "llp"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(save_review(client, {{"entityOverride", bad}, {"note", "n"}}),
              err(std::string("unsupported entity class '") + bad + "'"));
  }
  // Refused saves leave client_reviews empty. An unknown client fails on the engagement check
  // before anything is stored.
  EXPECT_EQ(sql_text("SELECT COUNT(*) FROM client_reviews"), "0");
  EXPECT_EQ(save_review(987654, {}), err(std::string("engagement error: ") + kNoClient.data()));

  ASSERT_TRUE(save_review(client, {{"entityOverride", "sdn_bhd"}}).ok);
  const auto p = preview(client);
  EXPECT_EQ(p.at("entityClass"), "sdn_bhd");  // the override beats the entity type
  // Five items, as for a Sdn Bhd client, even though the client's own type gives four.
  EXPECT_EQ(p.at("items").size(), 5u);
}

TEST_F(AccountsPreviewTest, StoredCorrectionsThatAreNoObjectOfTextsCountAsNone) {
  const auto client = client_of_type("PLT");
  add_types(client, {"payroll"});
  // Each stored text breaks a different rule: not JSON at all, not an object, trailing text after
  // the object, or a value that is not text.
  for (const char* stored : {"not json", "[1,2]", R"({"payroll":"missing"} x)", R"({"payroll":1})"}) {
    SCOPED_TRACE(stored);
    auto conn = raw_db();
    // The upsert writes straight into client_reviews, so each pass replaces the previous value.
    ASSERT_TRUE(db::execute(conn,
                            "INSERT INTO client_reviews (client_id, item_overrides) VALUES (?1, ?2) "
                            "ON CONFLICT(client_id) DO UPDATE SET item_overrides = excluded.item_overrides",
                            client, std::string(stored)));
    const auto p = preview(client);
    EXPECT_EQ(p.at("itemOverrides"), json::object());
    // Item 3 stays compliant from the payroll document; had the third text been applied, its
    // "missing" would show here.
    EXPECT_EQ(p.at("items").at(3).at("status"), "compliant");
  }
}

TEST_F(AccountsPreviewTest, EntityTypeReadFromDocumentTextWhenTheClientHasNone) {
  const auto client = client_of_type(std::nullopt);
  // With no entity type and no documents, the class is unknown, and a text of only white space
  // leaves it unknown.
  EXPECT_EQ(preview(client).at("entityClass"), "unknown");
  add_document(client, "financial_statements", "   \n ");
  EXPECT_EQ(preview(client).at("entityClass"), "unknown");
  // Annual returns and governance documents are read first, whatever their ids.
  add_document(client, "financial_statements", "KEDAI MAJU ENTERPRISE\nSole proprietorship\n");
  // The SDN. BHD. governance text decides the class, even though the sole-proprietorship text was
  // added before it.
  add_document(client, "governance_docs", "MAJU HOLDINGS SDN. BHD.\nCompany No. 201901000001 (1234567-X)\n");
  const auto p = preview(client);
  EXPECT_EQ(p.at("entityClass"), "sdn_bhd");
  // reports lists all three documents, the blank one included.
  EXPECT_EQ(p.at("reports").size(), 3u);

  // A first text past the limit is used whole, and nothing after it.
  const auto other = client_of_type("Foundation");
  // ABC PLT comes after 5000 characters yet still decides the class, so the SDN BHD document is
  // not consulted.
  add_document(other, "governance_docs", std::string(5000, 'x') + "\nABC PLT\n");
  add_document(other, "governance_docs", "XYZ SDN BHD\n");
  EXPECT_EQ(preview(other).at("entityClass"), "plt");
}

TEST_F(AccountsPreviewTest, OverdueLinkedDeadlineMakesAnItemNonCompliant) {
  const auto client = client_of_type("Sdn Bhd");
  add_types(client, kAllTypes);
  // Only the deadline already past changes its item; the far-future deadline changes nothing.
  add_deadline(client, "lhdn_tax", "2000-01-31");
  add_deadline(client, "ssm_annual_return", "2999-01-31");
  const auto p = preview(client);
  EXPECT_EQ(statuses(p), (std::vector<std::string>{"compliant", "compliant", "non_compliant", "compliant", "compliant"}));
  EXPECT_EQ(p.at("items").at(2).at("evidence"), "Document on file, but deadline overdue (due 2000-01-31)");
  // One non-compliant item makes the whole summary non_compliant.
  EXPECT_EQ(p.at("summary"), "non_compliant");
}

TEST_F(AccountsPreviewTest, ReleaseRefusedInOrderThenAllowed) {
  // Builds the refusal text. The reasons below come in the order in which release checks them.
  const auto refused = [&](std::int64_t client, const std::string& why) {
    return err("auth error: cannot release client #" + std::to_string(client) + " — " + why);
  };
  const auto listed = client_of_type("Bursa listed Berhad");
  // Both confirmations are stamped first, so only the out-of-scope rule can refuse the listed
  // client.
  ASSERT_TRUE(stamp("sit_confirm_preview", listed).ok);
  ASSERT_TRUE(stamp("sit_validate_compliance", listed).ok);
  const auto l = preview(listed);
  EXPECT_EQ(l.at("outOfScope"), true);
  EXPECT_EQ(l.at("items"), json::array());
  // A listed company gets no items, and its summary is excluded.
  EXPECT_EQ(l.at("summary"), "excluded");
  EXPECT_EQ(release(listed), refused(listed, "public listed companies are out of scope"));

  const auto unknown = client_of_type("Foundation");
  // The Foundation client's class is unknown, which is refused before confirmations are looked at.
  EXPECT_EQ(release(unknown), refused(unknown, "the entity type is unknown"));

  const auto client = client_of_type("Sdn Bhd");
  add_types(client, {"financial_statements", "ssm_annual_return", "tax_filings", "payroll"});
  EXPECT_EQ(release(client), refused(client, "the preview bundle has not been confirmed"));
  ASSERT_TRUE(stamp("sit_confirm_preview", client).ok);
  EXPECT_EQ(release(client), refused(client, "compliance has not been validated"));
  ASSERT_TRUE(stamp("sit_validate_compliance", client).ok);
  EXPECT_EQ(release(client), refused(client, "not all checklist items are compliant"));
  EXPECT_EQ(preview(client).at("releaseAllowed"), false);
  // Refused releases never set released_at.
  EXPECT_EQ(sql_text("SELECT COUNT(*) FROM clients WHERE released_at IS NOT NULL"), "0");

  // The fifth document makes every item compliant, and only then is release allowed.
  add_types(client, {"governance_docs"});
  const auto ready = preview(client);
  EXPECT_EQ(ready.at("summary"), "compliant");
  EXPECT_EQ(ready.at("releaseAllowed"), true);
  auto released = release(client);
  ASSERT_TRUE(released.ok) << released.json;
  const auto r = json::parse(released.json);
  EXPECT_EQ(r.at("released"), true);
  EXPECT_TRUE(r.at("releasedAt").is_string());
  EXPECT_EQ(r.at("client").at("releasedAt"), r.at("releasedAt"));
  // released_by holds the id of the signed-in user.
  EXPECT_EQ(sql_text("SELECT released_by FROM clients WHERE id = " + std::to_string(client)), std::to_string(me()));
  EXPECT_EQ(audit_of(client).back(),
            "client_release|accountant|accountant confirmed compliance and released 'Client 3' to the auditor");

  // A later save keeps the release and the confirmations.
  ASSERT_TRUE(save_review(client, {{"note", "after release"}}).ok);
  const auto after = preview(client);
  EXPECT_EQ(after.at("released"), true);
  EXPECT_EQ(after.at("previewConfirmed"), true);
  EXPECT_EQ(after.at("complianceValidated"), true);
}

TEST_F(AccountsPreviewTest, CorrectionsCanMakeEveryItemCompliant) {
  const auto client = client_of_type("Sole Proprietorship");
  // A Sole Proprietorship has four items, and overriding all four to compliant allows release with
  // no document on file.
  ASSERT_TRUE(save_review(client, {{"itemOverrides",
                                    {{"financial_records", "compliant"},
                                     {"tax_filings", "compliant"},
                                     {"payroll", "compliant"},
                                     {"business_registration", "compliant"}}}})
                  .ok);
  ASSERT_TRUE(stamp("sit_confirm_preview", client).ok);
  ASSERT_TRUE(stamp("sit_validate_compliance", client).ok);
  const auto p = preview(client);
  EXPECT_EQ(p.at("summary"), "compliant");
  EXPECT_EQ(p.at("releaseAllowed"), true);
  // The admin may release too; the audit row names the admin's role.
  sign_in_as(dispatcher_, "admin");
  ASSERT_TRUE(try_call("acc_release", {{"clientId", client}, {"userId", practice_.admin}}).ok);
  // The first 20 characters are client_release (14), the bar (1) and admin (5).
  EXPECT_EQ(audit_of(client).back().substr(0, 20), "client_release|admin");
}

TEST_F(AccountsPreviewTest, OtherFirmsOtherUsersAndOtherRolesAreRefused) {
  sign_in_as(dispatcher_, "admin");
  // The admin creates a client under practice_.gamma, which the signed-in accountant's firms do
  // not include.
  const auto outside = client_of_type("Sdn Bhd", practice_.gamma);
  sign_in_as(dispatcher_, "accountant");
  const auto outside_firms = err("client #" + std::to_string(outside) + " is outside your firms");
  // Every field is filled, so the refusal below comes from the firm check rather than from the
  // figures.
  const json figures = {{"revenueCents", 1}, {"expensesCents", 0}, {"netCents", 0}, {"cashCents", 0},
                        {"retainedEarningsCents", 0}, {"lastYearRevenueCents", 0}, {"lastYearExpensesCents", 0},
                        {"lastYearNetCents", 0}};
  // Each preview, review, release, figures and stamp call gets the same firm refusal.
  EXPECT_EQ(try_call("acc_preview", {{"clientId", outside}}), outside_firms);
  EXPECT_EQ(try_call("sit_preview", {{"clientId", outside}}), outside_firms);
  EXPECT_EQ(save_review(outside, {{"note", "x"}}), outside_firms);
  EXPECT_EQ(release(outside), outside_firms);
  EXPECT_EQ(save_figures(outside, figures), outside_firms);
  EXPECT_EQ(stamp("sit_confirm_preview", outside), outside_firms);
  EXPECT_EQ(stamp("sit_validate_compliance", outside), outside_firms);

  const auto own = client_of_type("Sdn Bhd");
  const auto not_me = err("user #" + std::to_string(practice_.admin) + " is not the signed-in user");
  // A userId other than the signed-in user's is refused, even on the user's own client.
  EXPECT_EQ(try_call("acc_release", {{"clientId", own}, {"userId", practice_.admin}}), not_me);
  EXPECT_EQ(try_call("sit_confirm_preview", {{"clientId", own}, {"userId", practice_.admin}}), not_me);

  sign_in_as(dispatcher_, "auditor");
  // The auditor role is refused this command by name.
  EXPECT_EQ(try_call("sit_validate_compliance", {{"clientId", own}, {"userId", practice_.auditor}}),
            err("the auditor role may not use sit_validate_compliance"));
  // None of the refused calls wrote a review row or a figures row.
  EXPECT_EQ(sql_text("SELECT COUNT(*) FROM client_reviews"), "0");
  EXPECT_EQ(sql_text("SELECT COUNT(*) FROM financial_summary"), "0");
}

}  // namespace
}  // namespace orv::test
