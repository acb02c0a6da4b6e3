#include "platform/file_compare.h"

#include <algorithm>
#include <vector>
#include <fstream>
#include <system_error>

namespace orv::platform {

bool same_file_contents(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec_a, ec_b;
  const auto size_a = std::filesystem::file_size(a, ec_a);
  const auto size_b = std::filesystem::file_size(b, ec_b);
  if (ec_a || ec_b || size_a != size_b) return false;
  std::ifstream in_a(a, std::ios::binary), in_b(b, std::ios::binary);
  if (!in_a || !in_b) return false;
  constexpr std::streamsize kChunk = 64 * 1024;
  std::vector<char> chunk_a(static_cast<std::size_t>(kChunk)), chunk_b(chunk_a.size());
  while (in_a && in_b) {
    in_a.read(chunk_a.data(), kChunk);
    in_b.read(chunk_b.data(), kChunk);
    const auto got = in_a.gcount();
    if (got != in_b.gcount()) return false;
    if (!std::equal(chunk_a.begin(), chunk_a.begin() + got, chunk_b.begin())) return false;
  }
  // Both ran out together, not one of them on a read error.
  return in_a.eof() && in_b.eof();
}

}  // namespace orv::platform
