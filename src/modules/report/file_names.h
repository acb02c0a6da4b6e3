// File names made from page-supplied text: nothing that could name another
// folder survives the cleaning, and every name fits a file system's 255 bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orv::report {

// The most digits a draft report's year may keep: with the longest company
// stem the draft's file name stays within 255 bytes.
inline constexpr std::size_t kMaxReportYearDigits = 8;

// The ASCII digits of the trimmed year, in order: the year of a draft's name.
std::string report_year_digits(std::string_view year);

// "{company}-financial-statements-{year}-draft.pdf" with the company's file
// stem (the ledgers' one, so two companies never share a draft) and the
// year's digits (report_year_digits); "financial-statements-{year}-draft.pdf"
// when the company is blank.
std::string draft_report_file_name(std::string_view company, std::string_view year);

// The page's proposed name cleaned as a file stem, without trailing dots, with
// ".pdf" appended unless it already ends so (any letter case). A name longer
// than 255 bytes keeps its extension and is cut before it, with the mark of
// the full name (as a long company stem is). Empty only when nothing usable
// remains.
std::string report_pdf_file_name(std::string_view name);

}  // namespace orv::report
