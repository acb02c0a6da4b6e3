// Whatever a user types as an address, subject or body, the built message
// keeps CRLF line ends only, and no text opens a header line of its own.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "modules/integrations/mail_message.h"
#include "modules/integrations/mailbox.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// Every CR is followed by LF and every LF preceded by CR.
bool crlf_only(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) return false;
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Input: address, NUL, subject, NUL, body.
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto first = input.find('\0');
  const auto address = input.substr(0, first);
  const auto rest = first == std::string_view::npos ? std::string_view{} : input.substr(first + 1);
  const auto second = rest.find('\0');
  const auto subject = rest.substr(0, second);
  const auto body = second == std::string_view::npos ? std::string_view{} : rest.substr(second + 1);

  auto to = orv::integrations::parse_mailbox(address);
  if (!to) return 0;
  check(to->address.find_first_of("\r\n<>") == std::string::npos);

  orv::integrations::PlainMail mail{
      {std::nullopt, "ops@firm.example"}, *to, std::string(subject), std::string(body)};
  auto message = orv::integrations::build_message(mail, std::chrono::system_clock::time_point{});
  const bool line_break_in_subject = subject.find_first_of("\r\n") != std::string_view::npos;
  check(message.has_value() != line_break_in_subject);
  if (!message) return 0;
  check(crlf_only(*message));

  // The header block: seven headers, continuation lines start with a space.
  const auto end = message->find("\r\n\r\n");
  check(end != std::string::npos);
  const std::string_view headers(message->data(), end);
  int header_lines = 0;
  for (std::size_t start = 0; start <= headers.size();) {
    auto stop = headers.find("\r\n", start);
    if (stop == std::string_view::npos) stop = headers.size();
    const auto line = headers.substr(start, stop - start);
    check(!line.empty() && line.size() <= 998);
    if (line[0] != ' ') ++header_lines;
    start = stop + 2;
  }
  check(header_lines == 7);
  return 0;
}
