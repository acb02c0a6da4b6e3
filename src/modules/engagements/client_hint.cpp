/*
 * Extracts client details from OCR or pasted text, and creates or completes a client record from
 * them. parse_client_hint straightens curly apostrophes, splits the text into lines, and runs
 * independent finders over it. It takes the name from a keyword line, the registration number from
 * the first long digit run, the entity type from keywords anywhere in the text, and the year-end
 * date in numeric or month-name form. upsert_client_from_hint then looks the client up by firm and
 * name. It fills only the empty fields of an existing row, or inserts a new row with an audit
 * entry.
 */
#include "modules/engagements/client_hint.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <vector>

#include <fmt/format.h>

#include "core/text.h"
#include "modules/engagements/clients.h"
#include "modules/engagements/main_db.h"

namespace orv::engagements {
namespace {

// The number of leading lines each finder scans; any later lines are ignored.
constexpr std::size_t kRegistrationLines = 60;
constexpr std::size_t kNameLines = 40;
constexpr std::size_t kFyeLines = 80;

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

std::string with_straight_apostrophes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    // Only this three-byte sequence is replaced; every other byte is copied as it stands.
    if (text.substr(i, 3) == "\xE2\x80\x99") {  // U+2019
      out.push_back('\'');
      i += 3;
    } else {
      out.push_back(text[i++]);
    }
  }
  return out;
}

// The first run of six or more digits, with "-" and a capital letter after it
// when they follow.
std::optional<std::string> find_registration_no(const std::vector<std::string_view>& lines) {
  // In "Reg No: 123456-A" the digit run is six long and is followed by "-A", so the answer is
  // "123456-A". A shorter run such as "12345" is passed over, and the scan continues in the same
  // line.
  for (std::size_t n = 0; n < lines.size() && n < kRegistrationLines; ++n) {
    const auto line = lines[n];
    for (std::size_t i = 0; i < line.size();) {
      if (!is_digit(line[i])) {
        ++i;
        continue;
      }
      const auto start = i;
      while (i < line.size() && is_digit(line[i])) ++i;
      const auto run = line.substr(start, i - start);
      // i already sits past the run, so a short run resumes scanning right after itself.
      if (run.size() < 6) continue;
      // The suffix needs the dash and an uppercase letter immediately after the digits; "123456-a"
      // or "123456 A" return the digits alone.
      if (i + 1 < line.size() && line[i] == '-' && line[i + 1] >= 'A' && line[i + 1] <= 'Z') {
        return fmt::format("{}-{}", run, line[i + 1]);
      }
      return std::string(run);
    }
  }
  return std::nullopt;
}

std::optional<std::string> find_entity_type(std::string_view text) {
  const auto lower = ascii_lower(text);
  // Checks run in this order and the first match wins. Any text holding "plt", even inside a word,
  // is a PLT unless an earlier keyword matched.
  if (contains(lower, "sdn bhd") || contains(lower, "sdn. bhd.")) return "Sdn Bhd";
  if (contains(lower, "berhad")) return "Berhad";
  if (contains(lower, "plt")) return "PLT";
  if (contains(lower, "enterprise") || contains(lower, "sole propriet")) return "Sole Proprietorship";
  if (contains(lower, "partnership")) return "Partnership";
  return std::nullopt;
}

std::optional<std::string> find_name(const std::vector<std::string_view>& lines) {
  constexpr std::array<std::string_view, 7> kKeywords = {"sdn bhd",     "berhad",      "enterprise", "trading",
                                                         "electrical", "engineering", "plt"};
  for (std::size_t n = 0; n < lines.size() && n < kNameLines; ++n) {
    const auto line = trim(lines[n]);
    // Lines shorter than six characters after trimming are skipped.
    if (line.size() < 6) continue;
    const auto lower = ascii_lower(line);
    for (const auto keyword : kKeywords) {
      // The first of the leading kNameLines lines that holds any keyword becomes the name, with
      // spaces, dots and colons stripped from its ends.
      if (contains(lower, keyword)) return std::string(trim_hint_name(line));
    }
  }
  return std::nullopt;
}

// A decimal number as the standard integer parsers read it: one optional
// sign ("+", or "-" when signed), then digits only, within the type's range.
template <class Int>
std::optional<Int> read_decimal(std::string_view text) {
  // from_chars takes no leading plus, so one plus is removed here. Text such as "+-5" is refused
  // rather than read as negative.
  if (text.starts_with('+')) {
    text.remove_prefix(1);
    if (text.starts_with('-')) return std::nullopt;
  }
  Int value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Empty text and any trailing characters both fail, so "12a" gives nothing.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string format_date(std::int64_t year, std::uint32_t month, std::uint32_t day) {
  return fmt::format("{:04}-{:02}-{:02}", year, month, day);
}

// A line that is only day, month and year: dd/mm/yyyy, dd-mm-yyyy or dd.mm.yyyy.
std::optional<std::string> numeric_date(std::string_view line) {
  for (const char separator : {'/', '-', '.'}) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t at; (at = line.find(separator, start)) != std::string_view::npos; start = at + 1) {
      pieces.push_back(line.substr(start, at - start));
    }
    pieces.push_back(line.substr(start));
    // The pieces must be exactly two, two and four characters long, so a single-digit day or a
    // two-digit year is rejected for that separator.
    if (pieces.size() != 3 || pieces[0].size() != 2 || pieces[1].size() != 2 || pieces[2].size() != 4) continue;
    const auto day = read_decimal<std::uint32_t>(pieces[0]);
    const auto month = read_decimal<std::uint32_t>(pieces[1]);
    const auto year = read_decimal<std::int32_t>(pieces[2]);
    if (!day || !month || !year) continue;
    // Only the ranges are checked: a day from 1 to 31 in any month, and a year of 1900 or later.
    if (*day < 1 || *day > 31 || *month < 1 || *month > 12 || *year < 1900) continue;
    return format_date(*year, *month, *day);
  }
  return std::nullopt;
}

// A line with a month name, a year from 1990 to 2099 and a day number.
std::optional<std::string> month_name_date(std::string_view line) {
  constexpr std::array<std::string_view, 12> kMonths = {"jan", "feb", "mar", "apr", "may", "jun",
                                                        "jul", "aug", "sep", "oct", "nov", "dec"};
  const auto lower = ascii_lower(line);
  std::optional<std::uint32_t> month;
  // The first month abbreviation in calendar order wins. Matching is by substring, so any word
  // that holds "mar" or "dec" also sets a month.
  for (std::uint32_t m = 0; m < kMonths.size() && !month; ++m) {
    if (contains(lower, kMonths[m])) month = m + 1;
  }
  std::optional<int> year;
  // The lowest year from 1990 to 2099 that appears anywhere in the line wins, not the first one in
  // reading order.
  for (int y = 1990; y <= 2099 && !year; ++y) {
    if (contains(line, std::to_string(y))) year = y;
  }
  std::optional<std::uint32_t> day;
  std::size_t start = 0;
  // Splits the line at every non-digit and takes the first piece that reads as 1 to 31. Running i
  // up to line.size() also tests the last run, and a year piece such as 2099 fails the range. For
  // "30 Jun" with a year in range, the answer is that year, "-06-30".
  for (std::size_t i = 0; i <= line.size() && !day; ++i) {
    if (i < line.size() && is_digit(line[i])) continue;
    if (auto value = read_decimal<std::uint32_t>(line.substr(start, i - start)); value && *value >= 1 && *value <= 31) {
      day = value;
    }
    start = i + 1;
  }
  if (!month || !year || !day) return std::nullopt;
  return format_date(*year, *month, *day);
}

}  // namespace

// Strips only spaces, dots and colons at the two ends; any inside the text stay.
std::string_view trim_hint_name(std::string_view text) {
  const auto is_trimmed = [](char c) { return c == ' ' || c == '.' || c == ':'; };
  while (!text.empty() && is_trimmed(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_trimmed(text.back())) text.remove_suffix(1);
  return text;
}

std::optional<std::string> find_fye_in_text(std::string_view text) {
  const auto lines = split_lines(text);
  // On each line the numeric form is tried before the month-name form, and the first line that
  // yields either one wins.
  for (std::size_t n = 0; n < lines.size() && n < kFyeLines; ++n) {
    const auto line = trim(lines[n]);
    if (auto date = numeric_date(line)) return date;
    if (auto date = month_name_date(line)) return date;
  }
  return std::nullopt;
}

records::ClientHint parse_client_hint(std::string_view text, std::string_view fallback) {
  const auto straight = with_straight_apostrophes(text);
  const auto lines = split_lines(straight);
  auto name = find_name(lines);
  // Without a name line, the trimmed fallback is used as the name.
  return records::ClientHint{.name = name ? std::move(*name) : std::string(trim(fallback)),
                             .registrationNo = find_registration_no(lines),
                             .entityType = find_entity_type(straight),
                             .fye = find_fye_in_text(straight)};
}

Result<records::Client, EngagementError> upsert_client_from_hint(const records::ClientHintRequest& req) {
  // An absent name is passed to checked_client_name as empty text.
  const auto name = checked_client_name(req.name.value_or(""));
  if (!name) return unexpected(std::move(name.error()));
  const auto registration_no = clean_optional_text(req.registrationNo);
  const auto entity_type = clean_optional_text(req.entityType);
  const auto fye = clean_optional_text(req.fye);

  auto conn = open_main_db();
  if (!conn) return unexpected(std::move(conn.error()));
  if (auto firm = ensure_firm_exists(*conn, req.firmId); !firm) return unexpected(std::move(firm.error()));

  // The lookup matches the checked name exactly within the firm; any other spelling leads to an
  // insert.
  auto found = db::query_optional(
      *conn, fmt::format("SELECT {} FROM clients WHERE firm_id = ?1 AND name = ?2", kClientColumns),
      read_client_row, req.firmId, *name);
  if (!found) return unexpected(EngagementError::db(found.error()));
  if (auto& client = *found) {
    // Only blanks are filled: what is stored is never replaced.
    struct Blank {
      std::optional<std::string>& stored;
      const std::optional<std::string>& offered;
      const char* sql;
    };
    const Blank blanks[] = {
        {client->registrationNo, registration_no, "UPDATE clients SET registration_no = ?1 WHERE id = ?2"},
        {client->entityType, entity_type, "UPDATE clients SET entity_type = ?1 WHERE id = ?2"},
        {client->fye, fye, "UPDATE clients SET fye = ?1 WHERE id = ?2"},
    };
    for (const auto& blank : blanks) {
      // Skips fields that are already set, as well as those for which nothing is offered.
      if (blank.stored || !blank.offered) continue;
      if (auto updated = db::execute(*conn, blank.sql, *blank.offered, client->id); !updated) {
        return unexpected(EngagementError::db(updated.error()));
      }
      // Keeps the returned client in step with the row without reading it again.
      blank.stored = blank.offered;
    }
    // Completing an existing client writes no audit row.
    return std::move(*client);
  }

  auto inserted = db::execute(*conn,
                              "INSERT INTO clients (firm_id, name, registration_no, entity_type, fye) "
                              "VALUES (?1, ?2, ?3, ?4, ?5)",
                              req.firmId, *name, registration_no, entity_type, fye);
  if (!inserted) return unexpected(EngagementError::db(inserted.error()));
  // The new id is read on the same connection right after the insert, before the audit write.
  const auto id = conn->last_insert_rowid();
  if (auto audited =
          write_audit({.action = "client_auto_create", .detail = fmt::format("client '{}' from parsed data", *name)});
      !audited) {
    return unexpected(std::move(audited.error()));
  }
  // The answer is read back on the same connection that did the insert.
  return fetch_client(*conn, id);
}

}  // namespace orv::engagements
