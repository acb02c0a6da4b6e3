/*
 * Tests the SME audit triage. evaluate_sme_exemption turns a request into a route, a label, three
 * pillar flags, basis sentences, an optional materiality and a year-only fiscal year end, and it
 * writes one row to a SQLite log under evaluation_dir(). planning_materiality and fye_year are
 * checked on their own. The tests then check the order in which bad input is refused and what the
 * log stores. Tests that evaluate create a test::DataSandbox first and read the log database back
 * through evaluation_dir().
 */
#include "modules/sme/sme_triage.h"

#include "modules/sme/evaluation_log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>

#include "db/sqlite.h"
#include "support/sql_peek.h"
#include "support/temp_dir.h"

namespace orv::sme {
namespace {

using records::Materiality;
using records::SmeEvaluationRequest;
using records::SmePillars;
using records::YearFigures;

// Figures are in sen. RM90,000 revenue and RM50,000 assets sit under the RM100,000 low-volume
// limit, and 3 staff pass the size test, so this year alone counts as small and low-volume.
constexpr YearFigures kTiny{9'000'000, 5'000'000, 100'000, 3};

// Builds a request with a fixed name, a "2025-12-31" year end, no registration number and every
// dormancy and group flag off. The preceding year defaults to kTiny so that only the current year
// varies, and passing std::nullopt leaves it absent.
SmeEvaluationRequest request(std::string entity, YearFigures cy, std::optional<YearFigures> py = kTiny) {
  return {"Alpha Trading Sdn. Bhd.", std::nullopt, "2025-12-31", std::move(entity), false, false, false, cy, py};
}

constexpr std::string_view kNotCompany =
    "Partnerships, sole proprietorships and LLPs (PLT) are not companies under the Companies Act 2016 and are not "
    "subject to the statutory audit requirement.";
constexpr std::string_view kDormant =
    "Audit-exempt as a dormant company: dormant in both the current and immediately preceding financial year "
    "(s.267 Companies Act 2016).";
constexpr std::string_view kSmall =
    "Audit-exempt as a small company: meets the s.2 2-of-3 test (revenue <= RM20M, total assets <= RM10M, "
    "employees <= 50) and revenue AND total assets do not exceed RM100,000 for the current and immediately "
    "preceding FY (s.267 Companies Act 2016, SSM Practice Directive No. 3/2017 (Amended 2019)).";
constexpr std::string_view kGroup =
    "Not exempt: the company is part of a group that includes a non-small company or is controlled by a foreign "
    "company, so it is not a 'small company' under s.2 Companies Act 2016.";
constexpr std::string_view kAboveLowVolume =
    "Not exempt: small company but revenue or total assets exceed RM100,000 for a comparative year (SSM Practice "
    "Directive No. 3/2017 (Amended 2019)).";
constexpr std::string_view kNotSmall =
    "Not exempt: fails the s.2 small-company 2-of-3 test (revenue <= RM20M, total assets <= RM10M, employees <= "
    "50) for the current and immediately preceding FY.";
constexpr std::string_view kFallThrough = "Falling through to a full statutory audit under s.266 Companies Act 2016.";

struct RouteCase {
  const char* name;
  SmeEvaluationRequest req;
  const char* route;
  const char* label;
  SmePillars pillars;
  std::vector<std::string_view> basis;
};

// Sets the two dormancy flags and the group flag on a copy, because request() always leaves them
// false.
SmeEvaluationRequest with(SmeEvaluationRequest r, bool dormant_cy, bool dormant_py, bool group) {
  r.isDormantCy = dormant_cy;
  r.isDormantPy = dormant_py;
  r.groupMember = group;
  return r;
}

TEST(EvaluateSmeExemption, RoutesPillarsAndReasons) {
  // RM90M revenue and assets with 900 staff fail every size limit, so a company that is not
  // otherwise exempt goes to a full audit.
  constexpr YearFigures kHuge{9'000'000'000, 9'000'000'000, 5, 900};
  // 10,000,001 sen is RM100,000.01, one sen over the low-volume ceiling, while assets and staff
  // stay small.
  constexpr YearFigures kJustAboveLowVolume{10'000'001, 5'000'000, 0, 3};
  // RM30M revenue and RM20M assets exceed both money limits, so the 2-of-3 test fails with only
  // the staff limit met.
  constexpr YearFigures kMidSized{3'000'000'000, 2'000'000'000, 0, 10};  // meets only the staff limit
  // Pillars read dormant, low-volume, small-SME. The cases show precedence: a non-company entity
  // wins even when dormant, and dormancy in both years wins over group membership and size. A
  // group member keeps its figure-based pillars but still falls to audit. Entity types match in
  // any letter case.
  const RouteCase cases[] = {
      {"partnership, dormant", with(request("partnership", kHuge), true, true, true),
       "unaudited_management_accounts", "Unaudited Management Accounts", {false, false, false}, {kNotCompany}},
      {"PLT in capitals", request("PLT", kTiny), "unaudited_management_accounts", "Unaudited Management Accounts",
       {false, false, false}, {kNotCompany}},
      {"dormant group member", with(request("sdn_bhd", kHuge, kHuge), true, true, true), "audit_exempt_dormant",
       "Audit Exempt (Dormant)", {true, false, false}, {kDormant}},
      {"small company, any case", request("Sdn_Bhd", kTiny), "audit_exempt_small_company",
       "Audit Exempt (Small Company)", {false, true, true}, {kSmall}},
      {"dormant this year only", with(request("sdn_bhd", kTiny), true, false, false),
       "audit_exempt_small_company", "Audit Exempt (Small Company)", {false, true, true}, {kSmall}},
      {"one sen above the low-volume revenue", request("sdn_bhd", kJustAboveLowVolume), "full_statutory_audit",
       "Full Statutory Audit", {false, false, true}, {kAboveLowVolume, kFallThrough}},
      {"preceding year above low volume", request("sdn_bhd", kTiny, kJustAboveLowVolume), "full_statutory_audit",
       "Full Statutory Audit", {false, false, true}, {kAboveLowVolume, kFallThrough}},
      {"group member", with(request("sdn_bhd", kTiny), false, false, true), "full_statutory_audit",
       "Full Statutory Audit", {false, true, true}, {kGroup, kFallThrough}},
      {"not small", request("sdn_bhd", kMidSized), "full_statutory_audit", "Full Statutory Audit",
       {false, false, false}, {kNotSmall, kFallThrough}},
      {"without a preceding year the current one decides", request("sdn_bhd", kTiny, std::nullopt),
       "audit_exempt_small_company", "Audit Exempt (Small Company)", {false, true, true}, {kSmall}},
      {"a large preceding year fails both pillars", request("sdn_bhd", kTiny, kHuge), "full_statutory_audit",
       "Full Statutory Audit", {false, false, false}, {kNotSmall, kFallThrough}},
  };
  test::DataSandbox sandbox;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = evaluate_sme_exemption(c.req);
    ASSERT_TRUE(result) << result.error().display();
    EXPECT_EQ(result->route, c.route);
    EXPECT_EQ(result->routeLabel, c.label);
    EXPECT_EQ(result->pillars, c.pillars);
    EXPECT_EQ(result->basis, std::vector<std::string>(c.basis.begin(), c.basis.end()));
    // Materiality is computed only on the full statutory audit route, and every exempt or
    // unaudited route leaves it empty.
    EXPECT_EQ(result->materiality.has_value(), std::string_view(c.route) == "full_statutory_audit");
    // fye comes back as the year alone, cut from the request's "2025-12-31".
    EXPECT_EQ(result->fye, "2025");
  }
}

struct MaterialityCase {
  std::int64_t revenue, pbt;
  Materiality expected;
};

// Base is 5% of profit before tax when that is positive, else 1% of revenue. Performance is 75% of
// base and de minimis is 5% of base, each truncated. Example: pbt 999 gives 49.95, so 49, then
// 36.75, so 36, and 2.45, so 2.
TEST(PlanningMateriality, FivePercentOfProfitElseOnePercentOfRevenue) {
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  // Zero or negative profit switches the basis to revenue: pbt -5 on revenue 999 gives 9, 6 and 0.
  // A tiny positive profit still beats revenue, so pbt 19 yields all zeros. The int64 maximum
  // cases expect exact truncated results with no overflow.
  const MaterialityCase cases[] = {
      {5'000'000, 999, {49, 36, 2}},
      {999, -5, {9, 6, 0}},
      {5'000'000, 19, {0, 0, 0}},
      {1'000, 0, {10, 7, 0}},               // no profit: revenue is the basis
      {100'000'000, 2'000'000, {100'000, 75'000, 5'000}},
      {0, kMax, {461168601842738790, 345876451382054092, 23058430092136939}},  // 5 x pbt needs 128 bits
      {kMax, -1, {92233720368547758, 69175290276410818, 4611686018427387}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.revenue) + " / " + std::to_string(c.pbt));
    EXPECT_EQ(planning_materiality(YearFigures{c.revenue, 0, c.pbt, 0}), c.expected);
  }
}

// Surrounding whitespace is trimmed and only the shape is checked, so month 13 day 45 passes. The
// year is returned as text, which keeps "0000".
TEST(FyeYear, TakesTheYearOfAYearOrADateShape) {
  for (const auto& [fye, year] : std::vector<std::pair<const char*, const char*>>{
           {"2025", "2025"}, {" 2025-12-31 ", "2025"}, {"2025-13-45", "2025"}, {"\t0000\n", "0000"}}) {
    SCOPED_TRACE(fye);
    EXPECT_EQ(fye_year(fye).value_or("(error)"), year);
  }
  // Another separator, a two-digit year, extra digits or an empty string is refused, and the
  // message quotes the input untrimmed.
  for (const char* bad : {"2025/12/31", "2025x12-31", "2025-12131", "25-12-31", "", "20251", " 2025/12/31 "}) {
    SCOPED_TRACE(bad);
    const auto year = fye_year(bad);
    ASSERT_FALSE(year);
    EXPECT_EQ(year.error().display(),
              std::string("invalid fiscal year end '") + bad + "' (expected YYYY or YYYY-MM-DD)");
  }
}

// Each case carries more than one fault, to show which check runs first: entity type, then fiscal
// year end, then revenue, then total assets, with the preceding year checked as well.
TEST(EvaluateSmeExemption, RefusesBadInputInOrderAndLogsNothing) {
  test::DataSandbox sandbox;
  struct Refusal {
    SmeEvaluationRequest req;
    const char* text;
  };
  // Entity type is matched without regard to case but is not trimmed, so a leading space is
  // refused and the error quotes it as given.
  auto blank_entity = request(" sdn_bhd", kTiny);
  // LLP is not an accepted spelling. The message shows it lowercased, and its negative figures are
  // never reached.
  auto llp = request("LLP", YearFigures{-1, -1, 0, 0});
  // The negative revenue here is hidden by the earlier fiscal year end error.
  auto bad_fye = request("sdn_bhd", YearFigures{-1, 0, 0, 0});
  bad_fye.fye = "2025/12/31";
  auto negative_revenue = request("sdn_bhd", YearFigures{-1, -1, 0, 0});
  auto negative_assets = request("sdn_bhd", YearFigures{0, -1, 0, 0});
  auto negative_py_assets = request("sdn_bhd", kTiny, YearFigures{0, -1, 0, 0});
  const Refusal cases[] = {
      {blank_entity,
       "unsupported entity type ' sdn_bhd' (expected sdn_bhd, plt, sole_proprietorship or partnership)"},
      {llp, "unsupported entity type 'llp' (expected sdn_bhd, plt, sole_proprietorship or partnership)"},
      {bad_fye, "invalid fiscal year end '2025/12/31' (expected YYYY or YYYY-MM-DD)"},
      {negative_revenue, "revenue cannot be negative"},
      {negative_assets, "total assets cannot be negative"},
      {negative_py_assets, "total assets cannot be negative"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto result = evaluate_sme_exemption(c.req);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().display(), c.text);
  }
  // A refused request creates no log database file.
  EXPECT_FALSE(std::filesystem::exists(evaluation_dir() / "sme_triage.db"));
}

// Stored columns are normalised. Name and registration number are trimmed, fye is cut to the year
// and entity type is lowercased. A missing registration number is kept as an empty string rather
// than NULL, and materiality is NULL off the audit route.
TEST(EvaluationLog, OneRowPerEvaluationWithTheRequestAsSent) {
  test::DataSandbox sandbox;
  // RM200,000 revenue is above low volume but still small, and a pbt of 999 sen gives materiality
  // 49, 36 and 2.
  auto full = request("SDN_BHD", YearFigures{20'000'000, 1'000, 999, 3}, std::nullopt);
  full.companyName = "  Alpha Trading  ";
  full.regNo = " 202001012345 ";
  full.fye = " 2025-06-30";
  ASSERT_TRUE(evaluate_sme_exemption(full));
  ASSERT_TRUE(evaluate_sme_exemption(request("partnership", kTiny)));

  auto conn = db::Connection::open((evaluation_dir() / "sme_triage.db").string());
  ASSERT_TRUE(conn);
  EXPECT_EQ(test::sql_texts(*conn,
                            "SELECT company_name || '|' || reg_no || '|' || fye || '|' || entity_type || '|' || "
                            "route || '|' || pillar_dormant || pillar_low_volume || pillar_small_sme || '|' || "
                            "COALESCE(base_materiality_cents, 'null') || '|' || "
                            "COALESCE(performance_materiality_cents, 'null') || '|' || "
                            "COALESCE(de_minimis_cents, 'null') FROM audit_materiality_logs ORDER BY id"),
            (std::vector<std::string>{
                "Alpha Trading|202001012345|2025|sdn_bhd|full_statutory_audit|001|49|36|2",
                "Alpha Trading Sdn. Bhd.||2025|partnership|unaudited_management_accounts|000|null|null|null"}));
  // input_json keeps the request as sent. Spaces and the uppercase entity type survive, and an
  // absent preceding year is written as null.
  EXPECT_EQ(test::sql_texts(*conn, "SELECT input_json FROM audit_materiality_logs ORDER BY id LIMIT 1"),
            (std::vector<std::string>{
                R"({"companyName":"  Alpha Trading  ","regNo":" 202001012345 ","fye":" 2025-06-30",)"
                R"("entityType":"SDN_BHD","isDormantCy":false,"isDormantPy":false,"groupMember":false,)"
                R"("cy":{"revenueCents":20000000,"totalAssetsCents":1000,"pbtCents":999,"employees":3},"py":null})"}));
  // Every row must have a registration number that is not NULL and an evaluated_at in the
  // YYYY-MM-DD HH:MM:SS shape.
  EXPECT_EQ(test::sql_int(*conn, "SELECT COUNT(*) FROM audit_materiality_logs WHERE reg_no IS NULL "
                                 "OR evaluated_at NOT LIKE '____-__-__ __:__:__'"),
            0);
}

TEST(EvaluationLog, ALogThatCannotBeWrittenFailsTheEvaluation) {
  test::DataSandbox sandbox;
  // A regular file sits where a directory is expected, so the database path beneath it cannot be
  // opened.
  const auto blocker = sandbox.root() / "not-a-folder";
  { std::ofstream(blocker) << "x"; }
  // evaluation_dir() follows this variable, which moves the log beneath the file.
  sandbox.env().set("ORVELLINE_EVAL_DIR", (blocker / "eval").string());
  const auto result = evaluate_sme_exemption(request("sdn_bhd", kTiny));
  ASSERT_FALSE(result);
  // The log write failure is returned as the evaluation's own error instead of a result.
  EXPECT_EQ(result.error().display(), "failed to persist evaluation log: unable to open database file");
}

}  // namespace
}  // namespace orv::sme
