// The checks a PDF from the page passes before anything is written or asked.
#pragma once

#include <cstddef>
#include <string_view>

#include "core/result.h"
#include "modules/report/report_error.h"

namespace orv::report {

// 25 MiB; exactly this many bytes are accepted.
inline constexpr std::size_t kPdfByteLimit = 26214400;

// Refuses, in this order: no bytes, more than kPdfByteLimit bytes, and bytes
// that do not begin with "%PDF".
Result<void, ReportError> check_pdf_bytes(std::string_view bytes);

}  // namespace orv::report
