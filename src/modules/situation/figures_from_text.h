// Financial figures read out of documents' OCR text, line by line: the
// amounts on a line and the words beside them say which figure they are; the
// first amount is this year's, the second last year's, as statement columns
// usually stand. Pure; never fails.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "records/review.h"

namespace orv::situation {

// The eight figures (all 0 for an empty text). The first line that gives a
// figure a value other than 0 sets it.
records::FinancialFigures extract_figures_from_text(std::string_view text);

// The amounts written on a line, in sen, in the order they stand: digits with
// "," and "." (the first point starts the sen), negative when they follow "("
// or "-" directly. A text of exactly four digits is a year and skipped.
std::vector<std::int64_t> line_amounts(std::string_view line);

// The ASCII digits of a text, in order.
std::string keep_digits(std::string_view text);

}  // namespace orv::situation
