/*
 * Builds file names from page text: draft names from a company stem and the year's digits, and
 * saved PDF names from a cleaned stem with a kept or added ".pdf".
 */
#include "modules/report/file_names.h"

#include <fmt/format.h>

#include "core/names.h"
#include "core/text.h"
#include "modules/storage/file_stem.h"

namespace orv::report {
namespace {

constexpr std::string_view kDraftMiddle = "-financial-statements-";
constexpr std::string_view kDraftEnd = "-draft.pdf";
constexpr std::string_view kPdfExtension = ".pdf";

// With the longest company stem and an eight-digit year, a draft name still fits the file-name
// limit; if either constant grows past that, the build stops here.
static_assert(storage::kMaxCompanyStemBytes + kDraftMiddle.size() + kMaxReportYearDigits + kDraftEnd.size() <=
              kMaxFileNameBytes);

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string report_year_digits(std::string_view year) {
  std::string digits;
  // Only ASCII digits survive, so " FY 2023/24 " gives "202324".
  for (const char c : trim(year)) {
    if (is_ascii_digit(c)) digits.push_back(c);
  }
  return digits;
}

std::string draft_report_file_name(std::string_view company, std::string_view year) {
  const auto digits = report_year_digits(year);
  if (trim(company).empty()) return fmt::format("financial-statements-{}{}", digits, kDraftEnd);
  return fmt::format("{}{}{}{}", storage::company_file_stem(company), kDraftMiddle, digits, kDraftEnd);
}

std::string report_pdf_file_name(std::string_view name) {
  std::string stem(trim(storage::sanitize_file_stem(name)));
  while (!stem.empty() && stem.back() == '.') stem.pop_back();
  if (stem.empty()) return stem;
  std::string extension(kPdfExtension);
  // The extension keeps its letter case: "Audit.PDF" becomes stem "Audit" and extension ".PDF".
  if (ascii_lower(stem).ends_with(kPdfExtension)) {
    extension = stem.substr(stem.size() - kPdfExtension.size());
    stem.resize(stem.size() - kPdfExtension.size());
  }
  if (stem.size() + extension.size() > kMaxFileNameBytes) {
    // The cut stem leaves room for the extension and takes its mark from the trimmed raw name, not
    // the cleaned stem.
    stem = storage::marked_stem(stem, trim(name), kMaxFileNameBytes - extension.size());
  }
  return stem + extension;
}

}  // namespace orv::report
