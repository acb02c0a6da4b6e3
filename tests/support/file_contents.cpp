/*
 * Whole-file test helpers: read_file returns every byte, or empty when the file cannot be opened;
 * write_file creates parent folders and overwrites in binary.
 */
#include "file_contents.h"

#include <fstream>
#include <sstream>

namespace orv::test {

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace orv::test
