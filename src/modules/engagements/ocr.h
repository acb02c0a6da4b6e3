// Reading the text of a scanned image with the Tesseract OCR program.
#pragma once

#include <chrono>
#include <string>

#include "core/result.h"
#include "modules/engagements/engagement_error.h"

namespace orv::engagements {

// A run (or a probe) longer than this is ended and counts as a failure, so a
// hung Tesseract cannot hold the program for ever.
inline constexpr std::chrono::milliseconds kTesseractTimeLimit = std::chrono::minutes(5);

// The program: ORVELLINE_TESSERACT when it names a regular file, else the
// first of "tesseract" and "tesseract.exe" on PATH that answers "--version"
// with status 0 (probed on every call). It reads the image, which must be an
// existing regular file, as `<absolute path> stdout -l eng` with
// OMP_THREAD_LIMIT=1; the answer is its standard output as UTF-8 (invalid
// bytes replaced), trimmed, possibly empty.
Result<std::string, EngagementError> run_tesseract_ocr(const std::string& image_path);

// The same with another time limit (the tests use a short one).
Result<std::string, EngagementError> run_tesseract_ocr(const std::string& image_path,
                                                       std::chrono::milliseconds time_limit);

}  // namespace orv::engagements
