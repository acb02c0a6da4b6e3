#include "modules/integrations/mail_message.h"

#include <sodium.h>

#include <algorithm>
#include <ctime>
#include <vector>

#include <fmt/format.h>

namespace orv::integrations {
namespace {

constexpr std::string_view kCrlf = "\r\n";
// RFC 5322: a line must not exceed 998 characters and should not exceed 78
// (both without its CRLF).
constexpr std::size_t kMaxLine = 998;
constexpr std::size_t kFoldedLine = 78;
// RFC 2047: a line holding encoded words is at most 76 characters, and each
// word "=?utf-8?b?...?=" spends 12 of them on its frame.
constexpr std::size_t kEncodedLine = 76;
constexpr std::size_t kEncodedWordFrame = 12;
// RFC 2045: a quoted-printable line is at most 76 characters.
constexpr std::size_t kQuotedPrintableLine = 76;

bool is_printable_ascii(char c) {
  return c >= 0x20 && c <= 0x7e;
}

std::string base64(std::string_view bytes) {
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating NUL
  return out;
}

// Length of the UTF-8 prefix of `text` that fits in `limit` bytes without
// cutting a character in two (an invalid byte counts as a character).
std::size_t utf8_cut(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text.size();
  std::size_t cut = limit;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xc0) == 0x80)
    --cut;
  return cut == 0 ? limit : cut;
}

// One or more RFC 2047 encoded words, folded onto continuation lines; the
// first starts after `column` characters of its line (the header name).
std::string encoded_words(std::string_view text, std::size_t column) {
  std::string out;
  while (!text.empty()) {
    // Whole base64 quads only: 4 characters carry 3 bytes.
    const std::size_t room =
        kEncodedLine - std::min(column, kEncodedLine - kEncodedWordFrame - 4) - kEncodedWordFrame;
    const auto take = utf8_cut(text, room / 4 * 3);
    if (!out.empty()) out += "\r\n ";
    out += "=?utf-8?b?" + base64(text.substr(0, take)) + "?=";
    text.remove_prefix(take);
    column = 1;
  }
  return out;
}

// A display name as a phrase: plain words, a quoted string, or encoded words.
std::string encode_phrase(std::string_view name, std::size_t column) {
  const bool ascii = std::all_of(name.begin(), name.end(), is_printable_ascii);
  // Longer than a line can hold: encoded words fold where plain words could not.
  if (!ascii || name.find("=?") != std::string_view::npos || column + name.size() + 2 > kFoldedLine) {
    return encoded_words(name, column);
  }
  const bool plain = std::all_of(name.begin(), name.end(), [](char c) {
    return c == ' ' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("!#$%&'*+-/=?^_`{|}~").find(c) != std::string_view::npos;
  });
  if (plain) return std::string(name);
  std::string quoted = "\"";
  for (char c : name) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// Splits at CRLF, LF or a lone CR, so the body leaves with CRLF line ends only.
std::vector<std::string_view> body_lines(std::string_view body) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (body[i] != '\r' && body[i] != '\n') continue;
    lines.push_back(body.substr(start, i - start));
    if (body[i] == '\r' && i + 1 < body.size() && body[i + 1] == '\n') ++i;
    start = i + 1;
  }
  lines.push_back(body.substr(start));
  return lines;
}

bool fits_seven_bit(const std::vector<std::string_view>& lines) {
  return std::all_of(lines.begin(), lines.end(), [](std::string_view line) {
    return line.size() <= kMaxLine &&
           std::all_of(line.begin(), line.end(), [](char c) { return is_printable_ascii(c) || c == '\t'; });
  });
}

std::string quoted_printable_line(std::string_view line) {
  std::string out;
  std::size_t width = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const auto c = static_cast<unsigned char>(line[i]);
    const bool last = i + 1 == line.size();
    const bool literal = (c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !last);
    const std::string piece = literal ? std::string(1, static_cast<char>(c)) : fmt::format("={:02X}", c);
    // Leave room for the soft break "=" unless this piece ends the line.
    const std::size_t room = last ? kQuotedPrintableLine : kQuotedPrintableLine - 1;
    if (width + piece.size() > room) {
      out += "=\r\n";
      width = 0;
    }
    out += piece;
    width += piece.size();
  }
  return out;
}

}  // namespace

std::string encode_mailbox(const Mailbox& mailbox, std::size_t column) {
  if (!mailbox.name) return mailbox.address;
  return encode_phrase(*mailbox.name, column) + " <" + mailbox.address + ">";
}

std::string encode_unstructured(std::string_view text, std::size_t column) {
  const bool plain =
      std::all_of(text.begin(), text.end(), [](char c) { return is_printable_ascii(c) || c == '\t'; });
  if (plain && text.find("=?") == std::string_view::npos && column + text.size() <= kFoldedLine) {
    return std::string(text);
  }
  return encoded_words(text, column);
}

std::string rfc5322_date(std::chrono::system_clock::time_point when) {
  // Fixed English names: the process locale (set by GTK) must not leak in.
  static constexpr std::string_view kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr std::string_view kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  localtime_r(&seconds, &local);
  const long offset_minutes = local.tm_gmtoff / 60;
  const long magnitude = offset_minutes < 0 ? -offset_minutes : offset_minutes;
  return fmt::format("{}, {:02} {} {} {:02}:{:02}:{:02} {}{:02}{:02}", kDays[local.tm_wday], local.tm_mday,
                     kMonths[local.tm_mon], local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec,
                     offset_minutes < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
}

Result<std::string, std::string> build_message(const PlainMail& mail,
                                               std::chrono::system_clock::time_point now) {
  if (mail.subject.find_first_of("\r\n") != std::string::npos) {
    return unexpected(std::string("the subject must not contain a line break (CR or LF)"));
  }
  const auto lines = body_lines(mail.body);
  const bool seven_bit = fits_seven_bit(lines);

  std::string message;
  message += "From: " + encode_mailbox(mail.from, 6) + std::string(kCrlf);
  message += "To: " + encode_mailbox(mail.to, 4) + std::string(kCrlf);
  message += "Subject: " + encode_unstructured(mail.subject, 9) + std::string(kCrlf);
  message += "Date: " + rfc5322_date(now) + std::string(kCrlf);
  message += "MIME-Version: 1.0\r\n";
  message += "Content-Type: text/plain; charset=utf-8\r\n";
  message +=
      seven_bit ? "Content-Transfer-Encoding: 7bit\r\n" : "Content-Transfer-Encoding: quoted-printable\r\n";
  message += kCrlf;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) message += kCrlf;
    message += seven_bit ? std::string(lines[i]) : quoted_printable_line(lines[i]);
  }
  // No line end of our own after the last line: the SMTP client closes the
  // data with one.
  return message;
}

}  // namespace orv::integrations
