/*
 * Turns an EngagementError into its user-facing text, one message per Kind. ClientNotFound and
 * FirmNotFound use id; Auth, Io and Db use detail.
 */
#include "modules/engagements/engagement_error.h"

#include <fmt/format.h>

namespace orv::engagements {

std::string EngagementError::display() const {
  switch (kind) {
    case Kind::NameRequired:
      return "a client name is required";
    case Kind::NameTooLong:
      // kMaxNameChars comes from core/names.h, the same limit that stored_name_fault applies.
      return fmt::format("a client name must be at most {} characters long", kMaxNameChars);
    case Kind::NameControlCharacter:
      return "a client name must not contain line breaks, tabs or other control characters";
    case Kind::ClientNotFound:
      return fmt::format("client #{} does not exist", id);
    case Kind::FirmNotFound:
      return fmt::format("firm #{} does not exist", id);
    case Kind::NoSourceFile:
      return "no source file was selected";
    case Kind::TesseractNotFound:
      return "Tesseract OCR not found. Install Tesseract and set ORVELLINE_TESSERACT to its path.";
    case Kind::TesseractFailed:
      return "Tesseract failed to process the image";
    case Kind::Auth:
      return fmt::format("auth error: {}", detail);
    case Kind::Io:
      return fmt::format("i/o error: {}", detail);
    case Kind::Db:
      return fmt::format("sqlite error: {}", detail);
  }
  // This is reached only when kind holds a value outside the enumerators; such a value falls back
  // to the Db wording.
  return fmt::format("sqlite error: {}", detail);
}

}  // namespace orv::engagements
