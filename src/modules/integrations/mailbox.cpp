/*
 * Parses a user-written mailbox into an optional display name and an address. Control characters
 * are refused first. The text is then split at its last '<' into a display name and a bracketed
 * address, or taken whole as a bare address. The address is split at its last '@': the local part
 * must be a dot-atom or a quoted string of at most 64 bytes, and the domain a dotted host name or
 * a bracketed IPv4 or "IPv6:"-tagged literal checked with inet_pton. Each failure maps to one of
 * three error kinds, which mailbox_error_text turns into user-facing text.
 */
#include "modules/integrations/mailbox.h"

#include <arpa/inet.h>

#include <algorithm>
#include <string>

#include "core/text.h"

namespace orv::integrations {
namespace {

// Byte limits: kMaxDomain bounds the whole domain, kMaxLabel each dot-separated label of a host
// name.
constexpr std::size_t kMaxLocalPart = 64;
constexpr std::size_t kMaxDomain = 253;
constexpr std::size_t kMaxLabel = 63;

// Covers 0x00–0x1f and DEL; bytes 0x80 and up pass, so UTF-8 display names get through.
bool is_control(unsigned char c) {
  return c < 0x20 || c == 0x7f;
}

// ASCII ranges only, independent of the locale, unlike std::isalnum.
bool is_alnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// RFC 5322 atext.
bool is_atext(char c) {
  return is_alnum(c) || std::string_view("!#$%&'*+-/=?^_`{|}~").find(c) != std::string_view::npos;
}

// "a.b" passes; ".a", "a." and "a..b" fail, the last because a dot is seen while the previous byte
// is already a dot.
bool is_dot_atom(std::string_view text) {
  if (text.empty() || text.front() == '.' || text.back() == '.') return false;
  char previous = 0;
  for (char c : text) {
    if (c == '.' ? previous == '.' : !is_atext(c)) return false;
    previous = c;
  }
  return true;
}

// Inside the quotes only printable ASCII is allowed and a bare '"' ends the check with failure. A
// backslash takes the byte after it, so "\"a\\\"b\"" passes.
bool is_quoted_local_part(std::string_view text) {
  if (text.size() < 2 || text.front() != '"' || text.back() != '"') return false;
  const std::string_view inner = text.substr(1, text.size() - 2);
  for (std::size_t i = 0; i < inner.size(); ++i) {
    const auto c = static_cast<unsigned char>(inner[i]);
    if (c < 0x20 || c > 0x7e) return false;
    if (c == '"') return false;
    // A backslash as the last inner byte would escape the closing quote, so it is refused.
    if (c == '\\' && ++i == inner.size()) return false;
  }
  return true;
}

// For the quoted form the 64-byte limit counts the quotes too.
bool is_valid_local_part(std::string_view user) {
  return user.size() <= kMaxLocalPart && (is_dot_atom(user) || is_quoted_local_part(user));
}

// Walks the labels one dot at a time: "mail.example.com" passes. "-a.com" fails on a hyphen at a
// label's edge, and "a." fails because its last label is empty.
bool is_host_name(std::string_view domain) {
  if (domain.empty() || domain.size() > kMaxDomain) return false;
  std::size_t start = 0;
  while (true) {
    const auto dot = domain.find('.', start);
    const auto label =
        domain.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (label.empty() || label.size() > kMaxLabel || label.front() == '-' || label.back() == '-')
      return false;
    if (!std::all_of(label.begin(), label.end(), [](char c) { return is_alnum(c) || c == '-'; }))
      return false;
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

// "[192.0.2.1]" or "[IPv6:2001:db8::1]".
bool is_address_literal(std::string_view domain) {
  if (domain.size() < 3 || domain.front() != '[' || domain.back() != ']') return false;
  // Copied into a std::string because inet_pton needs a NUL-terminated string; the 16-byte buffer
  // fits an IPv6 address.
  std::string inner(domain.substr(1, domain.size() - 2));
  unsigned char buffer[16];
  constexpr std::string_view kIpv6Tag = "IPv6:";
  // The "IPv6:" tag is matched case-sensitively; without it the inner text must be a dotted IPv4
  // address.
  if (inner.starts_with(kIpv6Tag)) return inet_pton(AF_INET6, inner.c_str() + kIpv6Tag.size(), buffer) == 1;
  return inet_pton(AF_INET, inner.c_str(), buffer) == 1;
}

Result<std::string, MailboxError> parse_address(std::string_view text) {
  // Splitting at the last '@' lets a quoted local part hold '@'; a dot-atom local part cannot,
  // since '@' is not atext.
  const auto at = text.rfind('@');
  if (text.empty() || at == std::string_view::npos) return unexpected(MailboxError::InvalidInput);
  if (!is_valid_local_part(text.substr(0, at))) return unexpected(MailboxError::InvalidUser);
  const auto domain = text.substr(at + 1);
  if (!is_host_name(domain) && !is_address_literal(domain)) return unexpected(MailboxError::InvalidDomain);
  // On success the address is returned exactly as written, with no case folding.
  return std::string(text);
}

// The display name before "<": a quoted string (unquoted here) or plain words.
Result<std::optional<std::string>, MailboxError> parse_display_name(std::string_view text) {
  // A quoted name loses its quotes and the backslash before each escaped byte: "\"A \\\"B\\\"\""
  // becomes A "B". An unquoted name is kept as trimmed but may not hold '"', '<' or '>'.
  const auto name = trim(text);
  if (name.empty()) return std::optional<std::string>{};
  if (name.front() != '"') {
    if (name.find_first_of("\"<>") != std::string_view::npos) return unexpected(MailboxError::InvalidInput);
    return std::optional<std::string>{std::string(name)};
  }
  if (name.size() < 2 || name.back() != '"') return unexpected(MailboxError::InvalidInput);
  std::string unquoted;
  const auto inner = name.substr(1, name.size() - 2);
  for (std::size_t i = 0; i < inner.size(); ++i) {
    if (inner[i] == '"') return unexpected(MailboxError::InvalidInput);
    if (inner[i] == '\\') {
      if (++i == inner.size()) return unexpected(MailboxError::InvalidInput);
    }
    unquoted.push_back(inner[i]);
  }
  // A quoted empty name "" counts as no name at all, like blank text.
  if (unquoted.empty()) return std::optional<std::string>{};
  return std::optional<std::string>{std::move(unquoted)};
}

}  // namespace

std::string_view mailbox_error_text(MailboxError error) {
  switch (error) {
    case MailboxError::InvalidInput:
      return "Invalid input";
    case MailboxError::InvalidUser:
      return "Invalid email user";
    case MailboxError::InvalidDomain:
      return "Invalid email domain";
  }
  // Reached only for a value outside the three enumerators.
  return "Invalid input";
}

Result<Mailbox, MailboxError> parse_mailbox(std::string_view text) {
  if (std::any_of(text.begin(), text.end(),
                  [](char c) { return is_control(static_cast<unsigned char>(c)); })) {
    return unexpected(MailboxError::InvalidInput);
  }
  // With the last '<' as the opener, an earlier '<' falls into the display name and is refused
  // there.
  const auto open = text.rfind('<');
  if (open == std::string_view::npos) {
    if (text.find('>') != std::string_view::npos) return unexpected(MailboxError::InvalidInput);
    auto address = parse_address(text);
    if (!address) return unexpected(address.error());
    return Mailbox{std::nullopt, std::move(*address)};
  }
  // No trimming, so even a trailing space after '>' is refused.
  if (text.back() != '>') return unexpected(MailboxError::InvalidInput);
  // For "A <a@b>" (size 7, open 2) this takes substr(3, 3), which is "a@b".
  const auto inside = text.substr(open + 1, text.size() - open - 2);
  if (inside.find_first_of("<>") != std::string_view::npos) return unexpected(MailboxError::InvalidInput);
  auto name = parse_display_name(text.substr(0, open));
  if (!name) return unexpected(name.error());
  auto address = parse_address(inside);
  if (!address) return unexpected(address.error());
  return Mailbox{std::move(*name), std::move(*address)};
}

}  // namespace orv::integrations
