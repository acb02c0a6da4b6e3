// The client register through the dispatcher against a real auth.db: create,
// update the e-mail address, list, load, with their audit rows and texts.
#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engagement_fixture.h"
#include "core/text.h"
#include "modules/engagements/clients.h"
#include "support/sql_peek.h"

namespace orv::engagements {
namespace {

using nlohmann::json;
using test::err;
using test::sql_int;
using test::sql_texts;

class ClientRegister : public test::EngagementTest {};

// The name and particulars are trimmed and a blank particular becomes null. fye is kept as typed
// rather than read as a date.
TEST_F(ClientRegister, CreateTrimsTheNameAndStoresBlankParticularsAsNull) {
  auto client = ok_call("eng_create_client", {{"req",
                                               {{"firmId", practice_.alpha},
                                                {"name", "  Acme Sdn Bhd \t"},
                                                {"registrationNo", " 1234567-A "},
                                                {"entityType", "   "},
                                                {"fye", "31/12/2024"},
                                                {"email", nullptr}}}});
  EXPECT_EQ(client.at("name"), "Acme Sdn Bhd");
  EXPECT_EQ(client.at("firmId"), practice_.alpha);
  EXPECT_EQ(client.at("registrationNo"), "1234567-A");
  EXPECT_TRUE(client.at("entityType").is_null());
  EXPECT_EQ(client.at("fye"), "31/12/2024");  // stored as typed
  EXPECT_TRUE(client.at("email").is_null());
  EXPECT_EQ(client.at("status"), "active");
  EXPECT_TRUE(client.at("releasedAt").is_null());
  // createdAt comes back as text of exactly 19 characters.
  EXPECT_EQ(client.at("createdAt").get<std::string>().size(), 19u);

  auto conn = raw_db();
  // One audit row is written per creation, with the name quoted and the client, firm and user ids
  // all null.
  EXPECT_EQ(sql_texts(conn, "SELECT action || ' ' || detail || ' ' || quote(client_id) || quote(firm_id) || "
                            "quote(user_id) FROM audit_trails WHERE action = 'client_create'"),
            std::vector<std::string>{"client_create client 'Acme Sdn Bhd' NULLNULLNULL"});
}

// The blank name mixes spaces with a no-break space, so the check uses the Unicode trim. A
// duplicate in one firm, matched after trimming, is refused by the database's unique constraint on
// firm and name, and its text is passed on. The counts show the refused calls wrote no client and
// no audit row.
TEST_F(ClientRegister, CreateRefusesABlankNameAnUnknownFirmAndADuplicateInOneFirm) {
  EXPECT_EQ(try_call("eng_create_client", {{"req", {{"firmId", practice_.alpha}, {"name", " \xC2\xA0 "}}}}),
            err("a client name is required"));
  EXPECT_EQ(try_call("eng_create_client", {{"req", {{"firmId", 987654}, {"name", "Acme"}}}}),
            err("firm #987654 does not exist"));

  new_client(practice_.alpha, "Acme");
  EXPECT_EQ(try_call("eng_create_client", {{"req", {{"firmId", practice_.alpha}, {"name", " Acme "}}}}),
            err("sqlite error: UNIQUE constraint failed: clients.firm_id, clients.name"));
  new_client(practice_.beta, "Acme");  // the same name in another firm is another client

  auto conn = raw_db();
  EXPECT_EQ(sql_int(conn, "SELECT COUNT(*) FROM clients"), 2);
  EXPECT_EQ(sql_int(conn, "SELECT COUNT(*) FROM audit_trails WHERE action = 'client_create'"), 2);
}

// Client and firm names become file names: each command that stores one
// refuses a name over 300 characters (code points, not bytes) or holding a
// control character, before it writes anything. White space at the ends is
// trimmed first.
TEST_F(ClientRegister, NamesOverTheCapOrWithControlCharactersAreNeverStored) {
  // What each command must do with a name: store it, or refuse it for its length or for a control
  // character.
  enum class Verdict { Stored, TooLong, Control };
  struct Case {
    const char* what;
    std::string name;
    Verdict verdict;
  };
  // Builds a name of exactly chars ASCII characters: the 9-character prefix plus chars - 9
  // letters, so latin(300) is 300 bytes.
  const auto latin = [](std::size_t chars) { return "Syarikat " + std::string(chars - 9, 'M'); };
  std::string chinese;
  // These are 900 bytes but 300 characters, so passing shows the cap counts code points.
  for (int i = 0; i < 300; ++i) chinese += "\xE9\x99\x88";  // 陈, 3 bytes
  const Case cases[] = {
      {"300 characters", latin(300), Verdict::Stored},
      {"300 Chinese characters (900 bytes)", chinese, Verdict::Stored},
      {"a line break at the end, trimmed", "Acme Trading\r\n", Verdict::Stored},
      {"301 characters", latin(301), Verdict::TooLong},
      {"301 Chinese characters", chinese + "\xE9\x99\x88", Verdict::TooLong},
      {"10,000 characters", latin(10'000), Verdict::TooLong},
      {"NUL", std::string("Acme\0Trading", 12), Verdict::Control},
      {"a line feed", "Acme\nTrading", Verdict::Control},
      {"a carriage return", "Acme\rTrading", Verdict::Control},
      {"a tab", "Acme\tTrading", Verdict::Control},
      {"DEL", "Acme\x7FTrading", Verdict::Control},
      {"a C1 control (U+0085)", "Acme\xC2\x85Trading", Verdict::Control},
      {"the line separator U+2028", "Acme\xE2\x80\xA8Trading", Verdict::Control},
  };
  // A command that stores a name, how to build its request from that name, and the noun its
  // refusal text uses.
  struct Command {
    const char* name;
    std::function<json(const std::string&)> body;
    const char* noun;  // the kind of name the refusal speaks of
  };
  const Command commands[] = {
      {"eng_create_client",
       [&](const std::string& n) { return json{{"req", {{"firmId", practice_.alpha}, {"name", n}}}}; }, "client"},
      {"eng_upsert_client_from_parse",
       [&](const std::string& n) { return json{{"req", {{"firmId", practice_.beta}, {"name", n}}}}; }, "client"},
      {"auth_create_firm", [](const std::string& n) { return json{{"name", n}}; }, "firm"},
  };
  auto conn = raw_db();
  // Counts rows in all three tables a stored name could touch, so a refusal can be shown to have
  // written nothing, audit included.
  const auto rows = [&] {
    return sql_int(conn, "SELECT (SELECT COUNT(*) FROM clients) + (SELECT COUNT(*) FROM firms) + "
                         "(SELECT COUNT(*) FROM audit_trails)");
  };
  // Every case goes through every command, showing each command applies the same checks with the
  // same texts.
  for (const auto& c : cases) {
    for (const auto& command : commands) {
      SCOPED_TRACE(std::string(command.name) + ": " + c.what);
      const auto before = rows();
      const auto answer = try_call(command.name, command.body(c.name));
      switch (c.verdict) {
        case Verdict::Stored:
          ASSERT_TRUE(answer.ok) << answer.json;
          // A stored name comes back trimmed. The case with a trailing line break shows the trim
          // runs before the control-character check.
          EXPECT_EQ(json::parse(answer.json).at("name"), std::string(trim(c.name)));
          break;
        case Verdict::TooLong:
          EXPECT_EQ(answer, err(fmt::format("a {} name must be at most 300 characters long", command.noun)));
          break;
        case Verdict::Control:
          EXPECT_EQ(answer, err(fmt::format("a {} name must not contain line breaks, tabs or other control "
                                            "characters",
                                            command.noun)));
          break;
      }
      // Stored cases add rows, so only refusals are checked for unchanged counts.
      if (c.verdict != Verdict::Stored) {
        EXPECT_EQ(rows(), before);
      }
    }
  }
}

// The address is trimmed but never checked for form. Null, blank and a missing key all clear it.
TEST_F(ClientRegister, UpdateSetsAndClearsTheEmailAddress) {
  const auto id = new_client(practice_.alpha, "Acme");
  auto set = ok_call("eng_update_client", {{"clientId", id}, {"email", "  not an address  "}});
  EXPECT_EQ(set.at("email"), "not an address");  // trimmed, never checked for form
  EXPECT_EQ(set.at("name"), "Acme");

  // Each clearing value is applied after an address has been set, so passing proves something was
  // cleared.
  for (const json& cleared : {json(nullptr), json("  ")}) {
    ok_call("eng_update_client", {{"clientId", id}, {"email", "a@b.example"}});
    EXPECT_TRUE(ok_call("eng_update_client", {{"clientId", id}, {"email", cleared}}).at("email").is_null());
  }
  // An absent key reads as none, too.
  EXPECT_TRUE(ok_call("eng_update_client", {{"clientId", id}}).at("email").is_null());

  auto conn = raw_db();
  // DISTINCT folds every update's audit row into one. Setting and clearing write the same detail
  // and client id, with a null user.
  EXPECT_EQ(sql_texts(conn, "SELECT DISTINCT detail || ' ' || client_id || quote(user_id) FROM audit_trails "
                            "WHERE action = 'client_update'"),
            std::vector<std::string>{"client #" + std::to_string(id) + " email updated " + std::to_string(id) +
                                     "NULL"});
}

// A missing client is reported with the database's no-row text, and no audit row is written.
TEST_F(ClientRegister, UpdateOfAMissingClientChangesNothing) {
  EXPECT_EQ(try_call("eng_update_client", {{"clientId", 987654}, {"email", "a@b.example"}}),
            err("sqlite error: Query returned no rows"));
  auto conn = raw_db();
  EXPECT_EQ(sql_int(conn, "SELECT COUNT(*) FROM audit_trails WHERE action = 'client_update'"), 0);
}

// Names sort by byte, so capitals come before lower case. A null firm lists the clients of all
// firms, and an unknown firm gives an empty array, not an error.
TEST_F(ClientRegister, ListsByNameInByteOrderWithOrWithoutAFirm) {
  for (const char* name : {"beta", "Beta", "alpha", "Alpha"}) new_client(practice_.alpha, name);
  new_client(practice_.beta, "Zed");
  auto names = [](const json& clients) {
    std::vector<std::string> out;
    for (const auto& c : clients) out.push_back(c.at("name"));
    return out;
  };
  EXPECT_EQ(names(ok_call("eng_list_clients", {{"firmId", practice_.alpha}})),
            (std::vector<std::string>{"Alpha", "Beta", "alpha", "beta"}));
  EXPECT_EQ(names(ok_call("eng_list_clients", {{"firmId", nullptr}})),
            (std::vector<std::string>{"Alpha", "Beta", "Zed", "alpha", "beta"}));
  EXPECT_EQ(ok_call("eng_list_clients", {{"firmId", 987654}}), json::array());
}

// load_client reports a missing row with the same no-row text as the dispatcher commands.
TEST_F(ClientRegister, LoadClientAnswersTheNoRowTextAndTheColumnTypeText) {
  EXPECT_EQ(load_client(987654).error().display(), "sqlite error: Query returned no rows");

  const auto id = new_client(practice_.alpha, "Acme");
  auto loaded = load_client(id);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->name, "Acme");

  // A value of the wrong type fails the read instead of reading as empty.
  auto conn = raw_db();
  // A blob written straight into the email column makes both the single load and the whole list
  // fail with the column-type text.
  test::sql_exec(conn, "UPDATE clients SET email = x'00ff' WHERE id = " + std::to_string(id));
  EXPECT_EQ(load_client(id).error().display(), "sqlite error: Invalid column type Blob at index: 6, name: email");
  EXPECT_EQ(try_call("eng_list_clients", {{"firmId", nullptr}}),
            err("sqlite error: Invalid column type Blob at index: 6, name: email"));
}

}  // namespace
}  // namespace orv::engagements
