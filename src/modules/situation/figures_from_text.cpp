/*
 * Reads financial figures out of OCR text one line at a time. Each line is scanned into signed
 * amounts in sen, and a keyword phrase on the line picks which figure they fill. token_value turns
 * each token into sen with 128-bit arithmetic, held at the 64-bit limit. extract_figures_from_text
 * hands a line's amounts to set_pair, which fills a figure and its last-year partner only while
 * the figure is still 0, so the earliest matching line usually wins.
 */
#include "modules/situation/figures_from_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <optional>

#include "core/int128.h"
#include "core/text.h"

namespace orv::situation {
namespace {

enum class Figure { Net, Revenue, Expenses, Cash, Retained };

struct KeywordGroup {
  Figure figure;
  std::vector<std::string_view> phrases;
};

// Tested in this order; the first group with a phrase on the line decides.
// Loss and profit set the same figure: the sign comes from how the amount is
// written.
const std::array<KeywordGroup, 6>& keyword_groups() {
  static const std::array<KeywordGroup, 6> groups = {{
      {Figure::Net, {"net loss", "loss for the year", "loss after tax", "total comprehensive loss"}},
      {Figure::Net, {"net profit", "profit for the year", "profit after tax", "net income", "total comprehensive income"}},
      {Figure::Revenue, {"revenue", "turnover", "gross sales", "sales revenue", "total income"}},
      {Figure::Expenses, {"total expenses", "operating expenses", "administrative expenses", "cost of sales"}},
      {Figure::Cash, {"cash and cash equivalents", "cash at bank", "cash in hand"}},
      {Figure::Retained, {"retained earnings", "accumulated losses", "accumulated profit"}},
  }};
  return groups;
}

std::optional<Figure> figure_of_line(std::string_view line) {
  // Matching is by substring on the lowered line, so "REVENUE" matches, and a phrase inside a
  // longer word matches too. A line with both "net loss" and "net profit" is decided by the loss
  // group, which is tested first.
  const std::string lowered = ascii_lower(line);
  for (const auto& group : keyword_groups()) {
    for (auto phrase : group.phrases) {
      if (lowered.find(phrase) != std::string::npos) return group.figure;
    }
  }
  return std::nullopt;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_amount_char(char c) { return is_digit(c) || c == ',' || c == '.'; }

std::optional<std::int64_t> parse_digits(std::string_view digits) {
  std::int64_t value = 0;
  // from_chars fails past the int64 maximum, so a run of twenty digits gives none. Callers pass
  // only digits here, so the end check matters only for that failure.
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

// The sen of the text after the first point: one digit is tenths, two or more
// the number they form (later points dropped); digits beyond 64 bits give 0.
std::int64_t fraction_value(std::string_view rest) {
  const std::string digits = keep_digits(rest);
  if (digits.empty()) return 0;
  // "1.5" adds 50 sen; "1.25" adds 25.
  if (digits.size() == 1) return (digits[0] - '0') * 10;
  return parse_digits(digits).value_or(0);
}

// The value of a token's digits and points, in sen; none when skipped.
std::optional<std::int64_t> token_value(std::string_view text) {
  // The check runs after commas are removed, so "2,024" and "(2024)" are skipped as years too.
  if (text.size() == 4 && std::ranges::all_of(text, is_digit)) return std::nullopt;  // a year
  const auto point = text.find('.');
  const std::string_view whole_text = text.substr(0, point);
  // ".50" has nothing before the point and is skipped, so an amount needs a whole-number part.
  if (whole_text.empty()) return std::nullopt;
  const auto whole = parse_digits(whole_text);
  if (!whole) return std::nullopt;
  // The whole part can reach the int64 maximum, and times 100 that exceeds 64 bits, hence Int128.
  Int128 value = Int128{*whole} * 100;
  if (point != std::string_view::npos) value += fraction_value(text.substr(point + 1));
  // Beyond the 64-bit range the amount is held at its limit.
  return static_cast<std::int64_t>(std::min<Int128>(value, std::numeric_limits<std::int64_t>::max()));
}

// Sets a figure only while it is still 0, and its last-year partner with it.
void set_pair(std::int64_t& figure, std::int64_t& last_year, const std::vector<std::int64_t>& amounts) {
  // Because 0 means unset, a line whose first amount is 0 leaves the figure open. A later matching
  // line can then overwrite a last-year value that was already set.
  if (figure != 0) return;
  // Callers pass only non-empty amounts, so index 0 exists.
  figure = amounts[0];
  if (amounts.size() >= 2) last_year = amounts[1];
}

}  // namespace

std::string keep_digits(std::string_view text) {
  std::string digits;
  for (char c : text) {
    if (is_digit(c)) digits.push_back(c);
  }
  return digits;
}

std::vector<std::int64_t> line_amounts(std::string_view line) {
  std::vector<std::int64_t> amounts;
  std::size_t at = 0;
  while (at < line.size()) {
    const char c = line[at];
    // Only a digit, '(' or '-' can start a token; everything else is stepped over one character at
    // a time.
    if (!is_digit(c) && c != '(' && c != '-') {
      ++at;
      continue;
    }
    // The sign marker must touch the digits. "- 5" gives +500, because the space ends the run
    // after '-' and the 5 is read on its own. "10-20" gives 1000 and -2000.
    const bool negative = !is_digit(c);
    const std::size_t digits_start = negative ? at + 1 : at;
    std::size_t run_end = digits_start;
    while (run_end < line.size() && is_amount_char(line[run_end])) ++run_end;
    const std::string_view run = line.substr(digits_start, run_end - digits_start);
    // A marker followed by no digits, as in "(-" or "-.", advances one place, so the next
    // character can start its own token.
    if (std::ranges::none_of(run, is_digit)) {
      ++at;
      continue;
    }
    std::size_t token_end = run_end;
    // The closing parenthesis is optional and only consumed, so "(1,200)", "(1,200" and "-1,200"
    // all give -120000.
    if (token_end < line.size() && line[token_end] == ')') ++token_end;

    std::string text;
    // Commas are dropped wherever they stand, so "1,2,3" reads as 123 ringgit.
    for (char r : run) {
      if (r != ',') text.push_back(r);
    }
    // Skipped years and unparsable tokens add nothing, but the scan still moves past them.
    if (const auto value = token_value(text)) amounts.push_back(negative ? -*value : *value);
    // Scanning resumes after the token and its ')', so the digits inside it are not read again.
    at = std::max(token_end, at + 1);
  }
  return amounts;
}

records::FinancialFigures extract_figures_from_text(std::string_view text) {
  records::FinancialFigures figures;
  std::size_t start = 0;
  // Using <= lets a last line without a trailing newline be read. A text ending in '\n', or an
  // empty text, gets one final empty line, which is skipped.
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    // Strips the carriage return of CRLF text so it does not reach the line's end.
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.empty()) continue;

    const auto amounts = line_amounts(line);
    if (amounts.empty()) continue;
    const auto figure = figure_of_line(line);
    // Lines with amounts but no keyword, such as bare totals, set nothing.
    if (!figure) continue;
    switch (*figure) {
      case Figure::Net:
        set_pair(figures.netCents, figures.lastYearNetCents, amounts);
        break;
      case Figure::Revenue:
        set_pair(figures.revenueCents, figures.lastYearRevenueCents, amounts);
        break;
      case Figure::Expenses:
        set_pair(figures.expensesCents, figures.lastYearExpensesCents, amounts);
        break;
      case Figure::Cash:
        // Cash and retained earnings have no last-year figure, so only the first amount counts and
        // any second column is ignored.
        if (figures.cashCents == 0) figures.cashCents = amounts[0];
        break;
      case Figure::Retained:
        if (figures.retainedEarningsCents == 0) figures.retainedEarningsCents = amounts[0];
        break;
    }
  }
  return figures;
}

}  // namespace orv::situation
