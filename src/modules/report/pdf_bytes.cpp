/*
 * Screens page bytes as a PDF by emptiness, then the 25 MiB limit, then the case-sensitive "%PDF"
 * start.
 */
#include "modules/report/pdf_bytes.h"

namespace orv::report {

Result<void, ReportError> check_pdf_bytes(std::string_view bytes) {
  if (bytes.empty()) return unexpected(ReportError{ReportError::Kind::EmptyPdf});
  if (bytes.size() > kPdfByteLimit) return unexpected(ReportError{ReportError::Kind::PdfTooLarge});
  if (!bytes.starts_with("%PDF")) return unexpected(ReportError{ReportError::Kind::NotPdf});
  return {};
}

}  // namespace orv::report
