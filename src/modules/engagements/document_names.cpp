/*
 * String-only helpers for document names; nothing here touches the filesystem. The recorded name
 * comes from the last path component, the kind and the numbered names both depend on
 * extension_dot's rule for where an extension starts, and sanitize_file_name makes the stored
 * name.
 */
#include "modules/engagements/document_names.h"

#include <fmt/format.h>

#include "core/text.h"

namespace orv::engagements {
namespace {

// Every byte written is ASCII (a kept character or "_"), so this byte cap is also a character cap.
constexpr std::size_t kMaxStoredNameBytes = 160;

// Where the extension's "." is; npos when the name has none.
std::size_t extension_dot(std::string_view name) {
  const auto dot = name.rfind('.');
  // A leading dot does not start an extension, so ".env" counts as having none and is classed as
  // "other".
  if (dot == std::string_view::npos || dot == 0) return std::string_view::npos;
  return dot;
}

bool is_kept(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_';
}

}  // namespace

std::optional<std::string_view> last_path_component(std::string_view path) {
  // Trailing empty and "." pieces are dropped one at a time: "/a/b/./" gives "", then ".", then
  // "b". For "/", the empty piece is cut off, the path becomes empty and the loop ends with none.
  while (!path.empty()) {
    const auto slash = path.rfind('/');
    const auto piece = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // ".." is refused rather than resolved, since that would need the parent's name.
    if (piece == "..") return std::nullopt;
    if (!piece.empty() && piece != ".") return piece;
    if (slash == std::string_view::npos) return std::nullopt;
    path = path.substr(0, slash);
  }
  return std::nullopt;
}

std::string recorded_file_name(std::string_view source_path) {
  const auto last = last_path_component(source_path);
  return last ? lossy_utf8(*last) : std::string("document");
}

std::string file_kind_of(std::string_view file_name) {
  const auto dot = extension_dot(file_name);
  if (dot == std::string_view::npos) return "other";
  const auto ext = ascii_lower(file_name.substr(dot + 1));
  if (ext == "pdf") return "pdf";
  if (ext == "xls" || ext == "xlsx") return "excel";
  if (ext == "png" || ext == "jpg" || ext == "jpeg" || ext == "bmp" || ext == "tiff") return "image";
  return "other";
}

std::string sanitize_file_name(std::string_view file_name) {
  // One "_" per character: a UTF-8 sequence's continuation bytes add none.
  std::string out;
  for (const char c : file_name) {
    const auto byte = static_cast<unsigned char>(c);
    if (is_kept(c)) {
      out.push_back(c);
    } else if ((byte & 0xC0) != 0x80) {
      out.push_back('_');
    }
    // The size is checked after each append, so the output stops at exactly 160 bytes.
    if (out.size() == kMaxStoredNameBytes) break;
  }
  return out;
}

std::string numbered_file_name(std::string_view name, int n) {
  // Any n of 1 or less, including 0 and negative values, returns the name unchanged.
  if (n <= 1) return std::string(name);
  const auto dot = extension_dot(name);
  // A name with no extension just gets the suffix: "notes" with n = 3 gives "notes (3)".
  if (dot == std::string_view::npos) return fmt::format("{} ({})", name, n);
  return fmt::format("{} ({}){}", name.substr(0, dot), n, name.substr(dot));
}

}  // namespace orv::engagements
