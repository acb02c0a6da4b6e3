// A client's status after an intake: "active" with its own login when the
// checklist is complete, "incomplete" otherwise, and the user-name rule of
// the auto-created login.
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "intake/intake_fixture.h"
#include "modules/auth/settings.h"
#include "modules/intake/activation.h"

namespace orv::intake {
namespace {

using nlohmann::json;
using test::err;

TEST(UsernameBase, FromTheClientsName) {
  struct Case {
    const char* name;
    const char* base;
  };
  // username_base lowers ASCII letters, turns every other character into one underscore, and trims
  // underscores from both ends. Only then does it cut to 24, which is why the second Alpha case
  // keeps a trailing underscore. An empty result becomes client, and two characters are left as
  // they are.
  const Case cases[] = {
      {"ABC Sdn. Bhd.", "abc_sdn__bhd"},                         // one "_" per character, the last trimmed
      {"Alpha Beta Gamma Trading Sdn Bhd", "alpha_beta_gamma_trading"},  // cut to 24
      {"Alpha Beta Gamma Tradin Sdn", "alpha_beta_gamma_tradin_"},       // the cut follows the trimming
      {"\u682a\u5f0f\u4f1a\u793e", "client"},                   // nothing but non-ASCII letters
      {"Caf\u00e9 2", "caf__2"},                                // one "_" per character, not per byte
      {"--Acme 24/7--", "acme_24_7"},
      {"\xff\xfe" "Bad Bytes", "bad_bytes"},                    // each invalid byte is one character
      {"AB", "ab"},
      {"", "client"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(username_base(c.name), c.base);
  }
  // The first candidate is the bare base; from the second on, _n is appended.
  EXPECT_EQ(username_candidate("acme", 1), "acme");
  EXPECT_EQ(username_candidate("acme", 2), "acme_2");
  EXPECT_EQ(username_candidate("acme", 999), "acme_999");
}

class Activation : public test::IntakeTest {
 protected:
  // Users named base, base_2 ... base_<last> (the first password is never
  // checked for them).
  void take_usernames(const std::string& base, int last) {
    auto conn = raw_db();
    // All inserts run in one transaction and are committed together.
    ASSERT_TRUE(conn.exec("BEGIN"));
    for (int n = 1; n <= last; ++n) {
      // Candidate n is inserted each round, so afterwards base and base_2 through base_<last> are
      // all taken.
      auto inserted = db::execute(conn,
                                  "INSERT INTO users (username, password_hash, display_name, role) "
                                  "VALUES (?1, 'x', 'Taken', 'client')",
                                  username_candidate(base, n));
      ASSERT_TRUE(inserted) << inserted.error().message;
    }
    ASSERT_TRUE(conn.exec("COMMIT"));
  }
  // Gives the user name of the login linked to the client, or an empty string when no login is
  // linked or the client does not exist.
  std::string linked_username(std::int64_t client) {
    auto conn = raw_db();
    auto rows = test::sql_texts(
        conn, "SELECT u.username FROM clients c JOIN users u ON u.id = c.linked_user_id WHERE c.id = " +
                  std::to_string(client));
    return rows.empty() ? std::string() : rows.front();
  }
};

TEST_F(Activation, CompleteClientBecomesActiveWithALoginThatSignsIn) {
  set_initial_password();
  const auto client = new_client(practice_.alpha, "ABC Sdn. Bhd.");
  // The email is set before the intake so the auto-created login carries it, as checked after
  // signing in.
  ok_call("eng_update_client", {{"clientId", client}, {"email", "books@abc.example"}});
  add_one_of_each(client);

  // With one document of each type stored, the checklist is complete, so this evaluation activates
  // the client and makes its login.
  auto state = update_intake_status(client, practice_.accountant, "accountant");
  ASSERT_TRUE(state) << state.error().display();
  // deadlinesSeeded is false because this client has no year end. loginPending is empty because
  // the login was made.
  EXPECT_EQ(*state, (records::IntakeClientStatus{.clientId = client,
                                                 .name = "ABC Sdn. Bhd.",
                                                 .status = "active",
                                                 .complete = true,
                                                 .missing = {},
                                                 .accountCreated = true,
                                                 .deadlinesSeeded = false,
                                                 .loginPending = std::nullopt}));
  EXPECT_EQ(client_status(client), "active");
  EXPECT_EQ(linked_username(client), "abc_sdn__bhd");

  auto audit = audit_of(client);
  ASSERT_EQ(audit.size(), 3u);  // client_create, then the two of the activation
  EXPECT_EQ(audit[1], "client_account_auto_created|login created for 'ABC Sdn. Bhd.' after complete intake");
  EXPECT_EQ(audit[2],
            "intake_complete|client 'ABC Sdn. Bhd.' intake complete (financial_statements, ssm_annual_return, "
            "tax_filings, payroll, governance_docs)");
  // The completion row records the user and role passed to update_intake_status, together with the
  // client's firm.
  EXPECT_EQ(count("SELECT COUNT(*) FROM audit_trails WHERE action = 'intake_complete' AND role = 'accountant' "
                  "AND user_id = " + std::to_string(practice_.accountant) + " AND firm_id = " +
                  std::to_string(practice_.alpha)),
            1);
  // The first password must not appear in any audit detail.
  EXPECT_EQ(count("SELECT COUNT(*) FROM audit_trails WHERE instr(COALESCE(detail, ''), '" +
                  std::string(kInitialPassword) + "') > 0"),
            0);

  // The login is the client's: its name, address and firm, and the password
  // of the setting.
  auto signed_in = ok_call("auth_login", {{"username", "abc_sdn__bhd"}, {"password", kInitialPassword}});
  ASSERT_TRUE(signed_in.is_object());
  const auto& user = signed_in.at("user");
  EXPECT_EQ(user.at("role"), "client");
  EXPECT_EQ(user.at("displayName"), "ABC Sdn. Bhd.");
  EXPECT_EQ(user.at("email"), "books@abc.example");
  EXPECT_EQ(user.at("firmId"), practice_.alpha);

  // Evaluated again: written again, no second login.
  test::sign_in_as(dispatcher_, "admin");
  // Evaluating the active client again creates no second login, yet intake_complete is audited a
  // second time.
  auto again = update_intake_status(client, practice_.accountant, "accountant");
  ASSERT_TRUE(again) << again.error().display();
  EXPECT_FALSE(again->accountCreated);
  EXPECT_EQ(count("SELECT COUNT(*) FROM users WHERE role = 'client' AND display_name = 'ABC Sdn. Bhd.'"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM audit_trails WHERE action = 'intake_complete'"), 2);
}

TEST_F(Activation, IncompleteClientListsWhatIsMissing) {
  set_initial_password();
  const auto client = new_client(practice_.alpha, "X");
  // The other row counts for nothing, so tax_filings and payroll stay missing, listed in checklist
  // order.
  for (const char* type : {"financial_statements", "ssm_annual_return", "governance_docs", "other"}) {
    add_document_row(client, type);
  }
  auto state = update_intake_status(client, practice_.secretary, "secretary");
  ASSERT_TRUE(state) << state.error().display();
  EXPECT_EQ(state->status, "incomplete");
  EXPECT_FALSE(state->complete);
  EXPECT_EQ(state->missing, (std::vector<std::string>{"tax_filings", "payroll"}));
  EXPECT_FALSE(state->accountCreated);
  EXPECT_EQ(client_status(client), "incomplete");
  // The missing keys are joined by comma after an em dash in the audit detail.
  EXPECT_EQ(audit_of(client).back(), "intake_incomplete|client 'X' intake incomplete \u2014 missing: tax_filings, payroll");
  // No login is made while the intake is incomplete.
  EXPECT_EQ(linked_username(client), "");
}

TEST_F(Activation, WithoutAFirstPasswordTheLoginWaitsAndFollowsOnceItIsSet) {
  const auto users_before = count("SELECT COUNT(*) FROM users");
  // No first password configured: never a built-in one, and no failure either.
  const auto client = new_client(practice_.alpha, "Unconfigured Co");
  add_one_of_each(client);
  // With the checklist complete but no first password, the client is still activated. The login is
  // deferred, loginPending says why, and no user row is added.
  auto state = update_intake_status(client, practice_.admin, "admin");
  ASSERT_TRUE(state) << state.error().display();
  EXPECT_EQ(state->status, "active");
  EXPECT_FALSE(state->accountCreated);
  EXPECT_EQ(state->loginPending,
            "The client's login waits for the setting 'client.initial_password': set it in Admin \u2192 "
            "Integrations, then upload again (files already stored are not stored twice).");
  EXPECT_EQ(client_status(client), "active");
  EXPECT_EQ(linked_username(client), "");
  EXPECT_EQ(count("SELECT COUNT(*) FROM users"), users_before);
  EXPECT_EQ(audit_of(client).back().substr(0, 16), "intake_complete|");

  set_initial_password();
  // Once the setting exists, evaluating the already active client again creates the login and
  // clears the pending text.
  state = update_intake_status(client, practice_.admin, "admin");
  ASSERT_TRUE(state) << state.error().display();
  EXPECT_TRUE(state->accountCreated);
  EXPECT_EQ(state->loginPending, std::nullopt);
  EXPECT_EQ(linked_username(client), "unconfigured_co");
}

TEST_F(Activation, ALoginTheAccountsRefuseLeavesTheClientActiveWithTheReason) {
  set_initial_password();
  const auto users_before = count("SELECT COUNT(*) FROM users");
  // The base ab has two characters, under the accounts' three-character minimum, so account
  // creation is refused.
  const auto short_name = new_client(practice_.alpha, "AB");  // too short for a user name
  add_one_of_each(short_name);
  auto state = update_intake_status(short_name, practice_.admin, "admin");
  ASSERT_TRUE(state) << state.error().display();
  // The refusal does not undo activation: the auth error text is wrapped into loginPending, and no
  // user row remains.
  EXPECT_EQ(state->status, "active");
  EXPECT_FALSE(state->accountCreated);
  EXPECT_EQ(state->loginPending,
            "The client's login could not be made (auth error: username must be 3-32 alphanumeric characters or "
            "underscores): the documents are filed; upload again once that is mended (files already stored are not "
            "stored twice).");
  EXPECT_EQ(client_status(short_name), "active");
  EXPECT_EQ(linked_username(short_name), "");
  EXPECT_EQ(count("SELECT COUNT(*) FROM users"), users_before);
  EXPECT_EQ(audit_of(short_name).back().substr(0, 16), "intake_complete|");
}

// What the page may send as the first password of client logins: what no
// account could take is refused with the account's text and stores nothing;
// the empty text clears the setting (new logins then wait for it).
TEST_F(Activation, TheFirstPasswordOfClientLoginsObeysTheAccountPasswordRule) {
  // set goes through the settings_set command, so its checks and audit apply. stored reads the
  // setting directly.
  const auto set = [&](const std::string& value) {
    return try_call("settings_set", {{"key", "client.initial_password"}, {"value", value}});
  };
  const auto stored = [&] { return auth::get_setting("client.initial_password").value(); };
  const auto changes = [&] { return count("SELECT COUNT(*) FROM audit_trails WHERE action = 'set_setting'"); };
  struct Case {
    std::string value;
    bool accepted;
  };
  // Length is counted in characters, not bytes: two é (four bytes) fail the six-character minimum
  // and three (six bytes) pass. Blanks count like any other character.
  const Case cases[] = {
      {"abc", false},
      {"12345", false},
      {"\u00e9\u00e9", false},  // two letters, four bytes
      {"123456", true},            // exactly the minimum
      {"\u00e9\u00e9\u00e9", true},  // three letters, six bytes
      {"      ", true},            // six blanks, taken as sent like any account password
      {std::string(300, 'k'), true},
      {"", true},  // clears it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const auto before = stored();
    const auto recorded = changes();
    // An accepted value replaces the stored one and adds exactly one set_setting audit row. A
    // refused value leaves both as they were.
    if (c.accepted) {
      EXPECT_EQ(set(c.value), test::ok("null"));
      EXPECT_EQ(stored(), c.value);
      EXPECT_EQ(changes(), recorded + 1);
    } else {
      EXPECT_EQ(set(c.value), err("password must be at least 6 characters"));
      EXPECT_EQ(stored(), before);
      EXPECT_EQ(changes(), recorded);
    }
  }
  // Cleared, the page is told so; the mask sent back keeps a stored value.
  EXPECT_EQ(ok_call("settings_get", {{"key", "client.initial_password"}}), "");
  ASSERT_EQ(set("first-Login-7"), test::ok("null"));
  // Sending the mask back leaves the stored password untouched, and reading returns the mask
  // rather than the password.
  EXPECT_EQ(set("********"), test::ok("null"));
  EXPECT_EQ(stored(), "first-Login-7");
  EXPECT_EQ(ok_call("settings_get", {{"key", "client.initial_password"}}), "********");
}

TEST_F(Activation, TakenUserNamesMoveToTheNextFreeCandidate) {
  set_initial_password();
  // "client" is the practice's client user: a name without ASCII letters
  // gets client_2.
  const auto unnamed = new_client(practice_.alpha, "\u682a\u5f0f\u4f1a\u793e");
  // ensure_client_login is called directly here; its created field holds the new user when one is
  // made.
  auto login = ensure_client_login(unnamed);
  ASSERT_TRUE(login && login->created);
  EXPECT_EQ(login->created->username, "client_2");

  // With zeta_co through zeta_co_998 taken, the search reaches 999, the last candidate it tries.
  take_usernames("zeta_co", 998);
  const auto zeta = new_client(practice_.alpha, "Zeta Co");
  login = ensure_client_login(zeta);
  ASSERT_TRUE(login && login->created);
  EXPECT_EQ(login->created->username, "zeta_co_999");
  // Linked now: nothing more to create.
  login = ensure_client_login(zeta);
  // A second call finds the linked login, creates nothing and reports nothing pending.
  ASSERT_TRUE(login);
  EXPECT_FALSE(login->created);
  EXPECT_EQ(login->pending, std::nullopt);

  const auto zeta_again = new_client(practice_.beta, "Zeta Co");
  // Another client with the same name, here in another firm, finds all candidates 1 through 999
  // taken and fails with an auth error.
  login = ensure_client_login(zeta_again);
  ASSERT_FALSE(login);
  EXPECT_EQ(login.error().display(), "auth error: could not allocate a unique username for the auto-created client");
}

TEST_F(Activation, UnknownClientIsAnEngagementError) {
  // No user or role is needed here. The failed client lookup's sqlite error comes back wrapped as
  // an engagement error.
  auto state = update_intake_status(987654, std::nullopt, std::nullopt);
  ASSERT_FALSE(state);
  EXPECT_EQ(state.error().display(), "engagement error: sqlite error: Query returned no rows");
}

TEST_F(Activation, ACompleteClientWithAYearEndAndNoDeadlinesHasThemSeededOnce) {
  set_initial_password();
  struct Case {
    const char* name;
    const char* fye;  // nullptr: none
    bool deadlines_before;
    bool seeded;
  };
  // Seeding needs a complete client, a year end given as a date, and no deadlines already there.
  // The text year end is dropped without failing the evaluation.
  const Case cases[] = {
      {"Seeded Co", "2025-12-31", false, true},
      {"No Year End Co", nullptr, false, false},
      {"Has Deadlines Co", "2025-12-31", true, false},
      {"Bad Year End Co", "31 December", false, false},  // refused by the secretarial module, silently
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto client = new_client(practice_.alpha, c.name);
    {
      auto conn = raw_db();
      // fye is written straight to the table, so any text, the non-date included, can be stored.
      ASSERT_TRUE(db::execute(conn, "UPDATE clients SET fye = ?1 WHERE id = ?2",
                              c.fye ? std::optional<std::string>(c.fye) : std::nullopt, client));
      if (c.deadlines_before) {
        ASSERT_TRUE(db::execute(conn, "INSERT INTO filing_deadlines (client_id, filing_type, due_date) "
                                      "VALUES (?1, 'lhdn_tax', '2026-01-01')", client));
      }
    }
    add_one_of_each(client);
    auto state = update_intake_status(client, practice_.admin, "admin");
    ASSERT_TRUE(state) << state.error().display();
    EXPECT_EQ(state->status, "active");
    EXPECT_EQ(state->deadlinesSeeded, c.seeded);
    const auto deadlines = count("SELECT COUNT(*) FROM filing_deadlines WHERE client_id = " + std::to_string(client));
    if (c.seeded) {
      // Seeding adds three deadlines.
      EXPECT_EQ(deadlines, 3);
      // Evaluated again: the deadlines are there, nothing is seeded again.
      auto again = update_intake_status(client, practice_.admin, "admin");
      ASSERT_TRUE(again);
      EXPECT_FALSE(again->deadlinesSeeded);
    } else {
      // Without seeding, the count stays at what was there before: the one inserted row, or none.
      EXPECT_EQ(deadlines, c.deadlines_before ? 1 : 0);
    }
  }
}

}  // namespace
}  // namespace orv::intake
