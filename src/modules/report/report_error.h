// The one error of file output (draft reports, audit PDFs, error logs, the
// web-build export), with the one place that spells its texts.
#pragma once

#include <string>

namespace orv::report {

struct ReportError {
  enum class Kind {
    CreateReportsDir,    // detail: the file-system error
    WriteReport,         // detail: the file-system error
    CreateLogsFolder,    // detail: the file-system error
    WriteErrorLog,       // detail: the file-system error
    EmptyPdf,
    PdfTooLarge,
    NotPdf,
    ReportYearTooLong,
    FileNameRequired,
    SaveCancelled,
    ExportCancelled,
    AwaitDialog,         // detail: why the dialog's answer could not be used
    CreatePdf,           // detail: the file-system error
    WritePdf,            // detail: the file-system error
    FlushPdf,            // detail: the file-system error
    ResolveResourceDir,  // detail: why the resource folder is unknown
    WebBuildNotFound,    // detail: the path that was expected
    CopyWebBuild,        // detail: the file-system error
  };
  Kind kind;
  std::string detail = {};

  std::string display() const;
};

}  // namespace orv::report
