#include "modules/engagements/ocr.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "core/text.h"
#include "platform/folders.h"
#include "platform/process.h"

namespace orv::engagements {
namespace {

namespace fs = std::filesystem;
using Kind = EngagementError::Kind;

platform::ProcessOptions options_with(std::chrono::milliseconds time_limit) {
  // One thread: several OCR runs at once must not each take every core.
  return platform::ProcessOptions{.time_limit = time_limit, .environment = {{"OMP_THREAD_LIMIT", "1"}}};
}

std::optional<std::string> find_tesseract(std::chrono::milliseconds time_limit) {
  if (auto named = platform::env_text("ORVELLINE_TESSERACT"); named && platform::names_regular_file(*named)) {
    // Absolute, so a name without a folder is that file and not a PATH search.
    std::error_code ec;
    auto absolute = fs::absolute(*named, ec);
    return ec ? *named : absolute.string();
  }
  for (const char* name : {"tesseract", "tesseract.exe"}) {
    auto probe = platform::run_process(name, {"--version"}, options_with(time_limit));
    if (probe && probe->succeeded()) return std::string(name);
  }
  return std::nullopt;
}

}  // namespace

Result<std::string, EngagementError> run_tesseract_ocr(const std::string& image_path) {
  return run_tesseract_ocr(image_path, kTesseractTimeLimit);
}

Result<std::string, EngagementError> run_tesseract_ocr(const std::string& image_path,
                                                       std::chrono::milliseconds time_limit) {
  auto program = find_tesseract(time_limit);
  if (!program) return unexpected(EngagementError::of(Kind::TesseractNotFound));
  // Only an existing regular file is handed over (no folder, device or FIFO),
  // by its absolute path so that it can never read as an option.
  std::error_code ec;
  const auto image = fs::absolute(image_path, ec);
  if (image_path.empty() || ec || !platform::names_regular_file(image)) {
    return unexpected(EngagementError::of(Kind::TesseractFailed));
  }
  auto run = platform::run_process(*program, {image.string(), "stdout", "-l", "eng"}, options_with(time_limit));
  if (!run || !run->succeeded()) return unexpected(EngagementError::of(Kind::TesseractFailed));
  return std::string(trim(lossy_utf8(run->out)));
}

}  // namespace orv::engagements
