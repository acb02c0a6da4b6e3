/*
 * Checks parse_mailbox against a table of inputs, each naming either the expected address and
 * display name or, when refused, the expected error, and then checks the text that
 * mailbox_error_text gives for every error. Refusals are compared through that text, so a wrong
 * error shows up as readable words in the failure.
 */
#include "modules/integrations/mailbox.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace orv::integrations {
namespace {

// One input with its expected outcome; `error` is read only when `address` is null, and defaults
// to InvalidInput.
struct ReadCase {
  const char* text;
  const char* address;  // null when refused
  // Compared as an optional, so a name found where none is expected fails.
  std::optional<std::string> name;
  MailboxError error = MailboxError::InvalidInput;
};

// Whitespace around a bare address is not trimmed here: a leading space fails as InvalidUser and a
// trailing one as InvalidDomain. Quoted local parts and bracketed IP literals are accepted, while
// an octet of 300 or non-ASCII bytes in the domain are refused.
const ReadCase kCases[] = {
    {"ana@firm.com.my", "ana@firm.com.my", std::nullopt},
    {"Ana Lim <ana@firm.com.my>", "ana@firm.com.my", "Ana Lim"},
    {"\"Lim, Ana\" <ana@firm.com.my>", "ana@firm.com.my", "Lim, Ana"},
    {"\"say \\\"hi\\\"\" <a@b.co>", "a@b.co", "say \"hi\""},
    {"<ana@firm.com.my>", "ana@firm.com.my", std::nullopt},
    {"Siti \xC3\x9Clker <s@x.my>", "s@x.my", "Siti \xC3\x9Clker"},
    {"first.last+tag@sub.example.org", "first.last+tag@sub.example.org", std::nullopt},
    {"\"two words\"@example.org", "\"two words\"@example.org", std::nullopt},
    {"ops@[192.0.2.7]", "ops@[192.0.2.7]", std::nullopt},
    {"ops@[IPv6:2001:db8::7]", "ops@[IPv6:2001:db8::7]", std::nullopt},
    {"", nullptr, std::nullopt, MailboxError::InvalidInput},
    {"   ", nullptr, std::nullopt, MailboxError::InvalidInput},
    {"no-at-sign", nullptr, std::nullopt, MailboxError::InvalidInput},
    {"Ana <ana@firm.com", nullptr, std::nullopt, MailboxError::InvalidInput},
    {"Ana ana@firm.com>", nullptr, std::nullopt, MailboxError::InvalidInput},
    {"a <b> <c@d.e>", nullptr, std::nullopt, MailboxError::InvalidInput},
    {" ana@firm.com", nullptr, std::nullopt, MailboxError::InvalidUser},
    {"ana@firm.com ", nullptr, std::nullopt, MailboxError::InvalidDomain},
    {"a..b@firm.com", nullptr, std::nullopt, MailboxError::InvalidUser},
    {"@firm.com", nullptr, std::nullopt, MailboxError::InvalidUser},
    {"ana@", nullptr, std::nullopt, MailboxError::InvalidDomain},
    {"ana@-firm.com", nullptr, std::nullopt, MailboxError::InvalidDomain},
    {"ana@firm..com", nullptr, std::nullopt, MailboxError::InvalidDomain},
    {"ana@f\xC3\xBCrm.com", nullptr, std::nullopt, MailboxError::InvalidDomain},
    {"ana@[300.1.1.1]", nullptr, std::nullopt, MailboxError::InvalidDomain},
    // A line break anywhere could start a header of its own.
    {"a@b.co\r\nBcc: x@y.z", nullptr, std::nullopt, MailboxError::InvalidInput},
    {"Ana\r\nBcc: x@y.z <a@b.co>", nullptr, std::nullopt, MailboxError::InvalidInput},
    {"Ana\n <a@b.co>", nullptr, std::nullopt, MailboxError::InvalidInput},
};

TEST(ParseMailbox, ReadsBareAndNamedFormsAndRefusesTheRest) {
  for (const auto& c : kCases) {
    // Labels every failure inside the loop with the input that caused it.
    SCOPED_TRACE(c.text);
    auto mailbox = parse_mailbox(c.text);
    if (c.address == nullptr) {
      ASSERT_FALSE(mailbox);
      EXPECT_EQ(mailbox_error_text(mailbox.error()), mailbox_error_text(c.error));
      continue;
    }
    // When a case that should parse is refused, the streamed text shows why.
    ASSERT_TRUE(mailbox) << mailbox_error_text(mailbox.error());
    EXPECT_EQ(mailbox->address, c.address);
    EXPECT_EQ(mailbox->name, c.name);
  }
}

TEST(ParseMailbox, ErrorTexts) {
  EXPECT_EQ(mailbox_error_text(MailboxError::InvalidInput), "Invalid input");
  EXPECT_EQ(mailbox_error_text(MailboxError::InvalidUser), "Invalid email user");
  EXPECT_EQ(mailbox_error_text(MailboxError::InvalidDomain), "Invalid email domain");
}

}  // namespace
}  // namespace orv::integrations
