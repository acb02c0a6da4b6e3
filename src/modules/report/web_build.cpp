/*
 * Copies the bundled web_export folder into a user-chosen folder: the export resolves the source
 * and refuses a destination inside it, then walks the tree by symlink status, so folders recurse
 * and links are recreated instead of followed.
 */
#include "modules/report/web_build.h"

#include "platform/atomic_file.h"
#include "platform/resource_folder.h"

namespace orv::report {
namespace {

namespace fs = std::filesystem;

// Both paths are canonicalized, which resolves links in their existing parts. A relative path that
// is neither empty nor starting with ".." means inside, and equal paths give ".", so a destination
// equal to the source counts as inside. A canonicalization error answers false.
bool is_within(const fs::path& inner, const fs::path& outer) {
  std::error_code ec;
  const auto a = fs::weakly_canonical(inner, ec);
  if (ec) return false;
  const auto b = fs::weakly_canonical(outer, ec);
  if (ec) return false;
  const auto rel = a.lexically_relative(b);
  return !rel.empty() && *rel.begin() != "..";
}

Result<void, std::error_code> copy_tree(const fs::path& source, const fs::path& destination) {
  std::error_code ec;
  fs::create_directories(destination, ec);
  if (ec) return unexpected(ec);
  fs::directory_iterator it(source, ec);
  if (ec) return unexpected(ec);
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return unexpected(ec);
    const auto& from = it->path();
    const auto to = destination / from.filename();
    // symlink_status reads the entry itself, so a link to a folder is handled as a link and is not
    // recursed into.
    const auto status = it->symlink_status(ec);
    if (ec) return unexpected(ec);
    if (fs::is_directory(status)) {
      // An earlier export's folder may have been swapped for a link to
      // somewhere else: the link goes, a folder of our own takes its place.
      std::error_code ignored;
      // A destination entry that does not exist yields a not-found status here, so this error code
      // is not needed.
      if (fs::is_symlink(fs::symlink_status(to, ignored))) {
        fs::remove(to, ec);
        if (ec) return unexpected(ec);
      }
      if (auto copied = copy_tree(from, to); !copied) return copied;
      continue;
    }
    if (fs::is_symlink(status)) {
      // The link text is copied as written, without resolving it against either tree.
      const auto link_text = fs::read_symlink(from, ec);
      if (ec) return unexpected(ec);
      if (auto made = platform::replace_with_symlink(to, link_text); !made) {
        return unexpected(made.error().code);
      }
      continue;
    }
    if (auto copied = platform::copy_file_atomically(from, to); !copied) {
      return unexpected(copied.error().code);
    }
  }
  // An error from the final increment ends the loop and is reported here.
  if (ec) return unexpected(ec);
  return {};
}

}  // namespace

Result<void, std::error_code> copy_dir_recursive(const fs::path& source,
                                                 const fs::path& destination) {
  if (is_within(destination, source)) {
    return unexpected(std::make_error_code(std::errc::invalid_argument));
  }
  return copy_tree(source, destination);
}

fs::path web_build_copy_path(const fs::path& chosen_folder) { return chosen_folder / "web_export"; }

Result<fs::path, ReportError> export_web_build_to(const fs::path& chosen_folder) {
  using Kind = ReportError::Kind;
  auto resources = platform::resource_folder();
  if (!resources) return unexpected(ReportError{Kind::ResolveResourceDir, resources.error()});
  const auto source = *resources / "web_export";
  std::error_code ec;
  // A missing source and one whose status cannot be read both report WebBuildNotFound with the
  // expected path.
  if (!fs::is_directory(source, ec)) {
    return unexpected(ReportError{Kind::WebBuildNotFound, source.string()});
  }
  auto destination = web_build_copy_path(chosen_folder);
  if (auto copied = copy_dir_recursive(source, destination); !copied) {
    return unexpected(ReportError{Kind::CopyWebBuild, copied.error().message()});
  }
  return destination;
}

}  // namespace orv::report
