/*
 * Compares two files byte for byte after checking that their sizes match.
 */
#include "platform/file_compare.h"

#include <algorithm>
#include <vector>

#include "platform/regular_file.h"

namespace orv::platform {

bool same_file_contents(const std::filesystem::path& a, const std::filesystem::path& b) {
  auto in_a = RegularFile::open(a);
  auto in_b = RegularFile::open(b);
  if (!in_a || !in_b || in_a->size() != in_b->size()) return false;
  constexpr std::size_t kChunk = 64 * 1024;
  std::vector<char> chunk_a(kChunk), chunk_b(kChunk);
  // Both files are read in step and their counts must agree each round. Example: two 100 KiB files
  // read in full chunks take a 64 KiB round, a 36 KiB round, then 0 from both.
  for (;;) {
    const auto got_a = in_a->read(chunk_a);
    const auto got_b = in_b->read(chunk_b);
    if (!got_a || !got_b || *got_a != *got_b) return false;
    if (*got_a == 0) return true;
    if (!std::equal(chunk_a.begin(), chunk_a.begin() + static_cast<std::ptrdiff_t>(*got_a), chunk_b.begin())) {
      return false;
    }
  }
}

}  // namespace orv::platform
