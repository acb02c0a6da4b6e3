// The names of stored client documents: the file name taken from a source
// path, its kind, the cleaned name it is stored under and the numbered names
// that keep two documents from sharing one file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orv::engagements {

// The last component of a path: the text after the last "/" once trailing
// "/" and "." components are dropped; none for a path that ends in "..", is
// a root, or is empty. (std::filesystem::path::filename answers "" for
// "/a/b/" and ".." for "/a/..".)
std::optional<std::string_view> last_path_component(std::string_view path);

// The name a document is recorded under: the last component of its source
// path as UTF-8 (invalid bytes replaced), or "document" when there is none.
std::string recorded_file_name(std::string_view source_path);

// "pdf", "excel", "image" or "other", by the ASCII-lower-cased extension:
// the text after the last "." unless that "." is the name's first character.
std::string file_kind_of(std::string_view file_name);

// ASCII letters, digits, "-", "." and "_" kept; every other character (each
// byte of a non-ASCII one) one "_"; cut to its first 160 bytes.
std::string sanitize_file_name(std::string_view file_name);

// The n-th name to try for a stored file: the name itself for n = 1, else
// " (n)" before its extension ("TB_2024 (2).xlsx").
std::string numbered_file_name(std::string_view name, int n);

}  // namespace orv::engagements
