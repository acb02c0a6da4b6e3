// Reading and writing whole files in tests.
#pragma once

#include <filesystem>
#include <string>

namespace orv::test {

// The file's bytes; empty when it cannot be read.
std::string read_file(const std::filesystem::path& path);
// Creates the file (and its folders) holding exactly `bytes`.
void write_file(const std::filesystem::path& path, const std::string& bytes);

}  // namespace orv::test
