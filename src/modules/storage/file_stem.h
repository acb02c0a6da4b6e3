// Cleaning a company name (or any page-supplied text) into a file-name stem
// that cannot name another folder: used for ledger and PDF file names.
#pragma once

#include <string>
#include <string_view>

namespace orv::storage {

// Trims Unicode white space, keeps ASCII letters, digits, "-", "." and "_",
// and writes one "_" for every other character (however many bytes it takes).
// "company" when no ASCII letter or digit remains. Never empty.
std::string sanitize_file_stem(std::string_view text);

}  // namespace orv::storage
