#include "modules/intake/classify.h"

#include <gtest/gtest.h>

#include <string>

namespace orv::intake {
namespace {

std::string repeat(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

struct ClassifyCase {
  std::string name;
  std::string text;
  std::string_view expected;
};

TEST(ClassifyDocType, PicksTheTypeByKeywordsTokensAndTies) {
  const ClassifyCase cases[] = {
      // Annual-return phrases win outright, whatever else scores.
      {"Form 24 ABC.pdf", "payroll epf salary wages socso", kSsmAnnualReturn},
      {"scan.pdf", "This is the ANNUAL Return of the company", kSsmAnnualReturn},
      {"borang_24.pdf", "", kOtherDocType},  // underscore is not a space
      // Short-form tokens earn the financials bonus.
      {"TB 2024.xlsx", "", kFinancialStatements},
      {"trial-balance.csv", "", kFinancialStatements},
      {"report-gl.pdf", "", kFinancialStatements},
      {"tbx.pdf", "", kOtherDocType},  // a token must match whole
      // "p&l" earns only its keyword points: payroll wins the tie.
      {"p&l.xlsx", "", kFinancialStatements},
      {"p&l payroll.pdf", "", kPayroll},
      {"scan001.pdf", "", kOtherDocType},
      // Tie order: governance, payroll, tax, financials.
      {"EPF and tax.pdf", "", kPayroll},
      {"tax ledger.pdf", "", kTaxFilings},
      {"Tax assessment 2024.pdf", "", kGovernanceDocs},  // "ssm" inside "assessment"
      {"ledger epf.pdf", "", kPayroll},
      // Keywords match inside words and overlapping keywords count separately.
      {"taxi receipt.pdf", "", kTaxFilings},
      {"registered.pdf", "", kGovernanceDocs},
      {"general ledger resolution.pdf", "", kFinancialStatements},
      {"tax return resolution.pdf", "", kTaxFilings},
      // The text is searched after the name and one space.
      {"Form", "C", kTaxFilings},
      {"scan.pdf", "Payslip for March", kPayroll},
      // Only ASCII capitals are lowered.
      {"\xEF\xBC\xB0\xEF\xBC\xA1\xEF\xBC\xB9\xEF\xBC\xB2\xEF\xBC\xAF\xEF\xBC\xAC\xEF\xBC\xAC.pdf", "",
       kOtherDocType},
      {"scan.pdf", "PAYROLL", kPayroll},
      // The first 2000 characters (not bytes) of the text are read.
      {"scan.pdf", repeat("\xC3\xA9", 1993) + "payroll", kPayroll},
      {"scan.pdf", repeat("\xC3\xA9", 1994) + "payroll", kOtherDocType},
      {"scan.pdf", repeat("x", 2001) + "annual return", kOtherDocType},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + " | " + c.text.substr(0, 40));
    EXPECT_EQ(classify_doc_type(c.name, c.text), c.expected);
  }
}

TEST(CategoryOfDocType, MapsExactTypesAndEverythingElseToOther) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {kFinancialStatements, "financials"}, {kSsmAnnualReturn, "governance"},
      {kTaxFilings, "tax"},                 {kPayroll, "payroll"},
      {kGovernanceDocs, "governance"},      {kOtherDocType, "other"},
      {"Payroll", "other"},                 {"", "other"},
  };
  for (const auto& [type, category] : cases) {
    SCOPED_TRACE(type);
    EXPECT_EQ(category_of_doc_type(type), category);
  }
}

TEST(AllowedCategoriesForRole, RestrictsOnlyTheExactStaffRoles) {
  EXPECT_EQ(allowed_categories_for_role("secretary"), std::vector<std::string>{"governance"});
  EXPECT_EQ(allowed_categories_for_role("accountant"),
            (std::vector<std::string>{"financials", "tax", "payroll"}));
  EXPECT_EQ(allowed_categories_for_role("Accountant"), std::nullopt);
  EXPECT_EQ(allowed_categories_for_role(" secretary"), std::nullopt);
  EXPECT_EQ(allowed_categories_for_role("admin"), std::nullopt);
}

}  // namespace
}  // namespace orv::intake
