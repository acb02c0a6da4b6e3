// File names made from page-supplied text: nothing that could name another
// folder survives the cleaning.
#pragma once

#include <string>
#include <string_view>

namespace orv::report {

// "{company}-financial-statements-{year}-draft.pdf" with the company's file
// stem (the ledgers' one, so two companies never share a draft) and only the
// ASCII digits of the year kept; "financial-statements-{year}-draft.pdf" when
// the company is blank.
std::string draft_report_file_name(std::string_view company, std::string_view year);

// The page's proposed name cleaned as a file stem, without trailing dots, with
// ".pdf" appended unless it already ends so (any letter case). Empty only when
// nothing usable remains.
std::string report_pdf_file_name(std::string_view name);

}  // namespace orv::report
