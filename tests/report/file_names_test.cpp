/*
 * Checks the naming and byte rules used before a report is saved. sanitize_file_stem turns a
 * company name into a file-name stem. report_pdf_file_name cleans a chosen name and makes it end
 * in .pdf, and draft_report_file_name joins a company stem and a year into a fixed pattern.
 * check_pdf_bytes decides whether bytes may be saved as a PDF.
 */
#include <gtest/gtest.h>

#include <string>

#include "modules/report/file_names.h"
#include "modules/report/pdf_bytes.h"
#include "modules/storage/file_stem.h"

namespace orv::report {
namespace {

struct NameCase {
  const char* input;
  const char* expected;
};

TEST(SanitizeFileStem, KeepsSafeCharactersAndReplacesEachOther) {
  // Letters, digits, -, . and _ survive and every other character becomes one _. A result made
  // only of -, . and _ falls back to company, so *** becomes company rather than underscores.
  const NameCase cases[] = {
      {"a-b.c_d", "a-b.c_d"},
      {"Alpha & Beta", "Alpha___Beta"},
      {"Caf\xC3\xA9", "Caf_"},                 // one "_" per character, not per byte
      {"\xF0\x9F\x93\x84 x", "__x"},           // a four-byte emoji is one character
      {"../x", ".._x"},                        // no separator survives
      {"a\\b", "a_b"},
      {"\xC2\xA0 Acme \xE3\x80\x80", "Acme"},  // Unicode white space trimmed
      {"", "company"},
      {"   ", "company"},
      {"***", "company"},
      {"-._", "company"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(storage::sanitize_file_stem(c.input), c.expected);
  }
}

TEST(ReportPdfFileName, CleansAndEndsInPdf) {
  // Trailing dots are dropped before .pdf is added, and a name that already ends in .pdf in any
  // letter case keeps that ending. So report. gives report.pdf, a.pdf... gives a.pdf, and
  // Report.PDF stays unchanged; slashes become _.
  const NameCase cases[] = {
      {"report.", "report.pdf"},
      {"Report.PDF", "Report.PDF"},
      {"Q1 report", "Q1_report.pdf"},
      {"...", "company.pdf"},
      {"", "company.pdf"},
      {"Acme/../../etc/passwd", "Acme_.._.._etc_passwd.pdf"},
      {"a.pdf...", "a.pdf"},
      {"  Acme Sdn Bhd-sme-triage-2025.pdf ", "Acme_Sdn_Bhd-sme-triage-2025.pdf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(report_pdf_file_name(c.input), c.expected);
  }
}

// The company part is the ledgers' stem (storage tests hold its table); only
// the year's digits are kept.
TEST(DraftReportFileName, TakesTheCompanysFileStemAndTheYearsDigits) {
  struct Case {
    const char* company;
    const char* year;
    const char* expected;
  };
  // The pattern is stem, -financial-statements-, the year's digits, then -draft.pdf. A blank
  // company drops its part and its dash, and some stems gain an extra dash-separated suffix after
  // the cleaned name.
  const Case cases[] = {
      {"  Acme Sdn. Bhd.  ", "2025", "Acme_Sdn._Bhd.-financial-statements-2025-draft.pdf"},
      {"***", "2025", "company-fd283955b617-financial-statements-2025-draft.pdf"},
      {"  ", "2025", "financial-statements-2025-draft.pdf"},
      {"Acme", "../2025", "Acme-financial-statements-2025-draft.pdf"},
      {"../../x", " 2025 ", ".._.._x-9a3d297d687a-financial-statements-2025-draft.pdf"},
      {"Kedai \xE6\x9D\x8E", "2024", "Kedai__-ddfe439aa6fd-financial-statements-2024-draft.pdf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.company);
    EXPECT_EQ(draft_report_file_name(c.company, c.year), c.expected);
  }
}

TEST(CheckPdfBytes, RefusesInOrderEmptyOversizedAndMissingMagic) {
  // at_limit is exactly kPdfByteLimit bytes, the four magic bytes included, so over_limit is one
  // byte past the limit.
  const std::string at_limit = "%PDF" + std::string(kPdfByteLimit - 4, 'x');
  const std::string over_limit = at_limit + "x";
  struct Case {
    const char* label;
    std::string bytes;
    const char* error;  // nullptr: accepted
  };
  // The over-limit case without magic still gets the size error, which shows size is checked
  // before magic. The magic comparison is case-sensitive, and the four magic bytes alone pass.
  const Case cases[] = {
      {"empty", "", "refusing to save an empty PDF"},
      {"exactly the limit", at_limit, nullptr},
      {"one byte over", over_limit, "PDF exceeds the 26214400 byte IPC limit"},
      {"over the limit without magic", std::string(kPdfByteLimit + 1, 'x'),
       "PDF exceeds the 26214400 byte IPC limit"},
      {"three bytes", "%PD", "refusing to save data that is not a PDF (missing %PDF magic)"},
      {"no magic", "<html>", "refusing to save data that is not a PDF (missing %PDF magic)"},
      {"lower-case magic", "%pdf-1.7", "refusing to save data that is not a PDF (missing %PDF magic)"},
      {"magic only", "%PDF", nullptr},
      {"small PDF", "%PDF-1.7\n%%EOF", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto checked = check_pdf_bytes(c.bytes);
    if (c.error == nullptr) {
      EXPECT_TRUE(checked.has_value());
    } else {
      ASSERT_FALSE(checked.has_value());
      EXPECT_EQ(checked.error().display(), c.error);
    }
  }
}

}  // namespace
}  // namespace orv::report
