#include "modules/report/file_names.h"

#include <fmt/format.h>

#include "core/text.h"
#include "modules/storage/file_stem.h"

namespace orv::report {
namespace {

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string draft_report_file_name(std::string_view company, std::string_view year) {
  std::string clean_year;
  for (const char c : trim(year)) {
    if (is_ascii_digit(c)) clean_year.push_back(c);
  }
  if (trim(company).empty()) return fmt::format("financial-statements-{}-draft.pdf", clean_year);
  return fmt::format("{}-financial-statements-{}-draft.pdf", storage::company_file_stem(company), clean_year);
}

std::string report_pdf_file_name(std::string_view name) {
  std::string stem(trim(storage::sanitize_file_stem(name)));
  while (!stem.empty() && stem.back() == '.') stem.pop_back();
  if (stem.empty()) return stem;
  if (ascii_lower(stem).ends_with(".pdf")) return stem;
  return stem + ".pdf";
}

}  // namespace orv::report
