/*
 * Picks a document type by counting keywords. The file name and up to 2000 leading characters of
 * text are joined with a space and lower-cased. Any annual-return phrase decides at once.
 * Otherwise four keyword lists each score 2 per distinct keyword found as a substring, and
 * financials gains 3 when a short form stands as a whole token. The highest score wins unless it
 * is below 2. Two lookup functions map types to categories and roles to allowed categories.
 */
#include "modules/intake/classify.h"

#include <array>
#include <cstddef>

#include "core/text.h"

namespace orv::intake {
namespace {

// The classifier never reads further into a document than this, so a long
// scan costs no more than a short one.
constexpr std::size_t kTextCharLimit = 2000;

// Keyword lists, all lower case, each tested as a substring of the hay.
constexpr std::array<std::string_view, 5> kAnnualReturnPhrases = {
    "annual return", "annual-return", "annual_return", "form 24", "borang 24"};

// The keywords overlap as substrings: text holding "general ledger" also holds "ledger", so it
// scores 4 here.
constexpr std::array<std::string_view, 12> kFinancialsKeywords = {
    "trial balance", "balance sheet",  "profit and loss",     "profit & loss",
    "p&l",           "income statement", "general ledger",    "ledger",
    "financial statement", "management account", "working paper", "workings"};

// Any text with "tax return" scores 4, since "tax" matches as well; "tax" also matches inside
// longer words.
constexpr std::array<std::string_view, 9> kTaxKeywords = {
    "tax", "lhdn", "cp204", "cp 204", "form c", "b form", "e-filing", "tax return", "cp58"};

constexpr std::array<std::string_view, 8> kPayrollKeywords = {
    "payroll", "epf", "kwsp", "socso", "perkeso", "payslip", "salary", "wages"};

constexpr std::array<std::string_view, 11> kGovernanceKeywords = {
    "ssm",      "bizfile", "resolution", "director", "register", "memorandum",
    "articles of association", "agm", "minutes", "certificate of incorporation",
    "share allotment"};

// Short forms that earn the financials bonus when they stand as a whole token.
constexpr std::array<std::string_view, 6> kFinancialsTokens = {"tb", "gl", "bs", "pl", "trial", "balance"};

constexpr int kKeywordPoints = 2;
constexpr int kTokenBonus = 3;
// A single keyword (2) is enough to win, and so is the token bonus alone (3).
constexpr int kMinimumScore = 2;

template <std::size_t N>
int keyword_score(std::string_view hay, const std::array<std::string_view, N>& keywords) {
  int score = 0;
  for (auto keyword : keywords) {
    // Each keyword counts once, however often it appears.
    if (hay.find(keyword) != std::string_view::npos) score += kKeywordPoints;
  }
  return score;
}

bool is_ascii_alnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// True when some maximal run of ASCII letters and digits equals a short form.
bool has_financials_token(std::string_view hay) {
  std::size_t pos = 0;
  while (pos < hay.size()) {
    if (!is_ascii_alnum(hay[pos])) {
      ++pos;
      continue;
    }
    const std::size_t start = pos;
    while (pos < hay.size() && is_ascii_alnum(hay[pos])) ++pos;
    // Runs split only at non-alphanumerics: in "tb_2024" the token "tb" counts, but "tb2024" is
    // one token and does not.
    const auto token = hay.substr(start, pos - start);
    for (auto short_form : kFinancialsTokens) {
      if (token == short_form) return true;
    }
  }
  return false;
}

}  // namespace

std::string classify_doc_type(std::string_view file_name, std::string_view text) {
  std::string raw(file_name);
  // The space keeps the file name's last word from running into the text's first word.
  raw += ' ';
  raw += leading_chars(text, kTextCharLimit);
  // The keyword lists are lower case, so only the joined text is lowered.
  const std::string hay = ascii_lower(raw);

  // Tested before any scoring, so an annual-return phrase beats every other score.
  for (auto phrase : kAnnualReturnPhrases) {
    if (hay.find(phrase) != std::string::npos) return std::string(kSsmAnnualReturn);
  }

  int financials = keyword_score(hay, kFinancialsKeywords);
  const int tax = keyword_score(hay, kTaxKeywords);
  const int payroll = keyword_score(hay, kPayrollKeywords);
  const int governance = keyword_score(hay, kGovernanceKeywords);
  if (has_financials_token(hay)) financials += kTokenBonus;

  // Ties go to governance, then payroll, then tax, then financials.
  std::string_view winner = kFinancialStatements;
  int best = financials;
  // Example: "payroll_tb.xlsx" with no text gives payroll 2 and financials 3 through the "tb"
  // token. Governance 0 and payroll 2 both fail their tests, tax 0 < 3, so financials wins with 3.
  if (governance >= payroll && governance >= tax && governance >= financials) {
    winner = kGovernanceDocs;
    best = governance;
  } else if (payroll >= tax && payroll >= financials) {
    winner = kPayroll;
    best = payroll;
  } else if (tax >= financials) {
    winner = kTaxFilings;
    best = tax;
  }
  // Only the winner's score is checked; all scores at zero give "other".
  if (best < kMinimumScore) return std::string(kOtherDocType);
  return std::string(winner);
}

std::string category_of_doc_type(std::string_view doc_type) {
  // The annual return and governance docs share the "governance" category; any unknown type gives
  // "other".
  if (doc_type == kFinancialStatements) return "financials";
  if (doc_type == kSsmAnnualReturn) return "governance";
  if (doc_type == kTaxFilings) return "tax";
  if (doc_type == kPayroll) return "payroll";
  if (doc_type == kGovernanceDocs) return "governance";
  return "other";
}

// Roles other than these two exact strings, upper-case forms included, are unrestricted.
std::optional<std::vector<std::string>> allowed_categories_for_role(std::string_view role) {
  if (role == "secretary") return std::vector<std::string>{"governance"};
  if (role == "accountant") return std::vector<std::string>{"financials", "tax", "payroll"};
  return std::nullopt;
}

}  // namespace orv::intake
