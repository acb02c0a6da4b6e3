// Cleaning a company name (or any page-supplied text) into a file-name stem
// that cannot name another folder: used for ledger and PDF file names.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orv::storage {

// Trims Unicode white space, keeps ASCII letters, digits, "-", "." and "_",
// and writes one "_" for every other character (however many bytes it takes).
// "company" when no ASCII letter or digit remains. Never empty.
std::string sanitize_file_stem(std::string_view text);

// Hex digits of the mark that company_file_stem appends to a lossy name.
inline constexpr std::size_t kCompanyMarkDigits = 12;

// The longest company stem, in bytes (a stem is ASCII). The ledger's file
// name (stem, "_", year, ".db", with SQLite's "-journal" beside it) and the
// draft report's stay well within a file name's 255 bytes.
inline constexpr std::size_t kMaxCompanyStemBytes = 200;

// The stem of a company's ledger and draft-report files. A trimmed name made
// only of ASCII letters, digits, "-", "." and spaces (at least one letter or
// digit) keeps sanitize_file_stem's stem, each space a "_", so the files
// already stored under such names keep them. Any other name loses something
// in the cleaning (a replaced character, or a "_" that a space would also
// give), so its stem carries "-" and the first 12 hex digits of the unkeyed
// 16-byte BLAKE2b of the trimmed name's bytes: two distinct names never share
// a file. A plain name is marked too when its stem would end like a mark ("-"
// and 12 hex digits, either letter case), lest it spell a marked name's stem,
// or exceed kMaxCompanyStemBytes. A marked stem that would exceed that is cut
// so that with its mark it takes exactly that many bytes. Never empty.
std::string company_file_stem(std::string_view company);

// `stem` followed by "-" and the mark of `name` (as company_file_stem marks),
// the stem first cut so that the whole takes at most `max_bytes` bytes.
std::string marked_stem(std::string_view stem, std::string_view name, std::size_t max_bytes);

}  // namespace orv::storage
