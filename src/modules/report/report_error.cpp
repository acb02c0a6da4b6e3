/*
 * Spells one message per file-output error kind; the kinds tied to a file-system step add their
 * detail text, while the empty, too-large, not-PDF, name-required and cancelled kinds ignore it.
 */
#include "modules/report/report_error.h"

#include <fmt/format.h>

#include "modules/report/file_names.h"
#include "modules/report/pdf_bytes.h"

namespace orv::report {

std::string ReportError::display() const {
  switch (kind) {
    case Kind::ReportYearTooLong:
      // The limit is read from the constant, so the text says "at most 8 digits" and follows any
      // change to it.
      return fmt::format("a report year must have at most {} digits", kMaxReportYearDigits);
    case Kind::CreateReportsDir: return fmt::format("failed to create reports dir: {}", detail);
    case Kind::WriteReport: return fmt::format("failed to write report: {}", detail);
    case Kind::CreateLogsFolder: return fmt::format("failed to create logs folder: {}", detail);
    case Kind::WriteErrorLog: return fmt::format("failed to write error log: {}", detail);
    case Kind::EmptyPdf: return "refusing to save an empty PDF";
    // Shows the raw byte count, 26214400, rather than "25 MiB".
    case Kind::PdfTooLarge: return fmt::format("PDF exceeds the {} byte IPC limit", kPdfByteLimit);
    case Kind::NotPdf: return "refusing to save data that is not a PDF (missing %PDF magic)";
    case Kind::FileNameRequired: return "a non-empty PDF file name is required";
    case Kind::SaveCancelled: return "save cancelled";
    case Kind::ExportCancelled: return "export cancelled";
    case Kind::AwaitDialog: return fmt::format("failed to await dialog: {}", detail);
    case Kind::CreatePdf: return fmt::format("failed to create PDF file: {}", detail);
    case Kind::WritePdf: return fmt::format("failed to write PDF: {}", detail);
    case Kind::FlushPdf: return fmt::format("failed to flush PDF: {}", detail);
    case Kind::ResolveResourceDir: return fmt::format("failed to resolve resource dir: {}", detail);
    case Kind::WebBuildNotFound:
      // Here the detail is the expected folder path, not an error message.
      return fmt::format("web build not found next to the app (expected {})", detail);
    case Kind::CopyWebBuild: return fmt::format("failed to copy web build: {}", detail);
  }
  // A kind value outside the enumerators falls through to this generic text.
  return "unknown file output error";
}

}  // namespace orv::report
