// Filing deadlines: the live status against a fixed today, the due dates
// seeded from a client's FYE and entity type, re-seeding, the texts of a
// seeding that cannot start, and a seeding that fails part-way keeping the
// earlier set.
#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/date.h"
#include "engagements/engagement_fixture.h"
#include "app/dispatcher.h"
#include "modules/secretary/deadlines.h"
#include "support/sql_peek.h"

namespace orv::secretary {
namespace {

using nlohmann::json;
using test::err;
using test::sql_int;
using test::sql_texts;

// Parses a fixed date literal. value() throws on a malformed literal, so a typo stops the test
// instead of passing an empty date along.
Date day(const char* text) { return parse_date(text).value(); }

// Against 2026-06-01: a date before today is overdue, today through 30 days after is upcoming, and
// 31 or more days after is pending. Any text that does not parse is pending rather than an error.
// That covers a word, month 13, 29 February in a non-leap year, a leading blank and the empty
// string.
TEST(DeadlineStatus, AgainstToday) {
  struct Case {
    const char* due;
    const char* status;
  };
  const Case cases[] = {
      {"2026-05-31", "overdue"},   // the day before
      {"2025-12-31", "overdue"},
      {"2026-06-01", "upcoming"},  // the day itself
      {"2026-07-01", "upcoming"},  // 30 days after
      {"2026-07-02", "pending"},   // 31 days after
      {"2027-01-01", "pending"},
      {"soon", "pending"},
      {"2026-13-01", "pending"},
      {"2026-02-29", "pending"},
      {" 2026-06-01", "pending"},  // stored dates are not trimmed
      {"", "pending"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.due);
    EXPECT_EQ(open_deadline_status(c.due, day("2026-06-01")), c.status);
  }
}

// A filing belongs to a due date's period when it is dated strictly after the due date less twelve
// months, with no upper bound. For 2026-06-30 the cut is 2025-06-30, so 23:59:59 that day is out
// and 2025-07-01 00:00:00 is in. For 2024-02-29 the cut falls on 2023-02-28. If either text fails
// to parse, the answer is false.
TEST(DeadlineStatus, AFilingBelongsToThePeriodAfterTheDueDateLessTwelveMonths) {
  struct Case {
    const char* due;
    const char* filed_on;
    bool within;
  };
  const Case cases[] = {
      {"2026-06-30", "2025-07-01 00:00:00", true},
      {"2026-06-30", "2025-06-30 23:59:59", false},  // last year's return, filed on its due date
      {"2026-06-30", "2026-08-01 10:00:00", true},   // late, still this period's
      {"2026-06-30", "2026-07-01", true},            // a bare date reads as well
      {"2024-02-29", "2023-02-28 12:00:00", false},  // a year before a leap day: the 28th
      {"2024-02-29", "2023-03-01 00:00:00", true},
      {"2026-06-30", "soon", false},
      {"2026-06-30", "", false},
      {"soon", "2026-06-01 10:00:00", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.due) + " " + c.filed_on);
    EXPECT_EQ(filed_within_period(c.due, c.filed_on), c.within);
  }
}

// Blanks and tabs around the date are trimmed. The result is the 15th of the following month,
// rolling into the next year after December. A year below 1000 keeps its four digits, as 0999. A
// non-ISO or impossible date gives nullopt.
TEST(FifteenthOfNextMonth, FromADateText) {
  struct Case {
    const char* date;
    std::optional<std::string> fifteenth;
  };
  const Case cases[] = {
      {"2025-12-31", "2026-01-15"}, {" 2025-08-31\t", "2025-09-15"}, {"2024-02-29", "2024-03-15"},
      {"0999-01-01", "0999-02-15"}, {"30/06/2025", std::nullopt},    {"2025-02-30", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.date);
    EXPECT_EQ(fifteenth_of_next_month(c.date), c.fifteenth);
  }
}

class Deadlines : public test::EngagementTest {
 protected:
  // The static counter gives every client a distinct name for the whole test run, across cases and
  // tests. A firm of 0 means the practice's alpha firm.
  std::int64_t client_with(const json& fye, const json& entity_type, std::int64_t firm = 0) {
    static int count = 0;
    auto client = ok_call("eng_create_client", {{"req",
                                                 {{"firmId", firm ? firm : practice_.alpha},
                                                  {"name", "Client " + std::to_string(++count)},
                                                  {"fye", fye},
                                                  {"entityType", entity_type}}}});
    return client.at("id").get<std::int64_t>();
  }
  // filing type=due date, in seeding order.
  std::vector<std::string> stored(std::int64_t client) {
    // These helpers work on a raw connection, so rows can be read, written or broken without going
    // through the dispatcher.
    auto conn = raw_db();
    return sql_texts(conn, "SELECT filing_type || '=' || due_date FROM filing_deadlines WHERE client_id = " +
                               std::to_string(client) + " ORDER BY id");
  }
  void sql(const std::string& statement) {
    auto conn = raw_db();
    test::sql_exec(conn, statement);
  }
  std::int64_t count(const std::string& query) {
    auto conn = raw_db();
    return sql_int(conn, query);
  }
};

// The SSM date is six months after the FYE, keeping the day where it exists (2023-06-30 gives
// 2023-12-30) and otherwise clamping to month end (2025-08-31 gives 2026-02-28). A type containing
// PLT, in any case, instead gets 90 days: 2025-12-31 gives 2026-03-31. LHDN is eight months after:
// 2023-06-30 gives 2024-02-29. EPF is the 15th of the next month.
TEST_F(Deadlines, SeededFromTheFyeAndEntityType) {
  struct Case {
    json fye;
    json entity_type;
    const char* ssm;
    const char* lhdn;
    const char* epf;
  };
  const Case cases[] = {
      {"2025-12-31", nullptr, "2026-06-30", "2026-08-31", "2026-01-15"},
      {"2025-12-31", "Sdn Bhd", "2026-06-30", "2026-08-31", "2026-01-15"},
      {"2025-12-31", "Acme PLT", "2026-03-31", "2026-08-31", "2026-01-15"},  // 90 days
      {"2025-12-31", "plt", "2026-03-31", "2026-08-31", "2026-01-15"},
      {"2025-08-31", "Sdn Bhd", "2026-02-28", "2026-04-30", "2025-09-15"},
      {"2023-06-30", "Berhad", "2023-12-30", "2024-02-29", "2023-07-15"},
      {"2024-02-29", "Sdn Bhd", "2024-08-29", "2024-10-29", "2024-03-15"},
      {"2024-02-29", "Tan & Co PLT", "2024-05-29", "2024-10-29", "2024-03-15"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fye.dump() + " " + c.entity_type.dump());
    const auto client = client_with(c.fye, c.entity_type);
    // The seed command answers with the bare count of rows written.
    EXPECT_EQ(ok_call("sec_seed_deadlines", {{"clientId", client}}), json(3));
    EXPECT_EQ(stored(client), (std::vector<std::string>{std::string("ssm_annual_return=") + c.ssm,
                                                        std::string("lhdn_tax=") + c.lhdn,
                                                        std::string("epf_socso=") + c.epf}));
  }
  auto conn = raw_db();
  // Seeding stores every row as pending, with the live status worked out only when the rows are
  // listed. All eight seedings add one audit row each, with the client id in the detail and no
  // user or firm.
  EXPECT_EQ(sql_int(conn, "SELECT COUNT(*) FROM filing_deadlines WHERE status <> 'pending'"), 0);
  EXPECT_EQ(sql_texts(conn, "SELECT DISTINCT detail = 'seeded 3 deadlines for client #' || client_id "
                            "AND user_id IS NULL AND firm_id IS NULL FROM audit_trails WHERE action = 'deadlines_seed'"),
            std::vector<std::string>{"1"});
  EXPECT_EQ(sql_int(conn, "SELECT COUNT(*) FROM audit_trails WHERE action = 'deadlines_seed'"), 8);
}

// The stored FYE is trimmed before it is parsed, so ' 2025-12-31 ' seeds the same dates as the
// bare date.
TEST_F(Deadlines, AnFyeWithBlanksAroundItSeedsAsTheTrimmedDate) {
  const auto client = client_with("2025-12-31", nullptr);
  sql("UPDATE clients SET fye = ' 2025-12-31 ' WHERE id = " + std::to_string(client));
  EXPECT_EQ(ok_call("sec_seed_deadlines", {{"clientId", client}}), json(3));
  EXPECT_EQ(stored(client), (std::vector<std::string>{"ssm_annual_return=2026-06-30", "lhdn_tax=2026-08-31",
                                                      "epf_socso=2026-01-15"}));
}

// A seeding is done once first, so each refused seeding can be shown to leave that set and the
// single audit row untouched.
TEST_F(Deadlines, ASeedingThatCannotStartTouchesNothing) {
  const auto client = client_with("2025-12-31", nullptr);
  const std::string id = std::to_string(client);
  ok_call("sec_seed_deadlines", {{"clientId", client}});
  const auto before = stored(client);
  struct Case {
    const char* fye_sql;
    std::string text;
  };
  // A NULL or empty FYE reports that none is set. A blank-only FYE, a non-ISO date or 29 February
  // 2025 is quoted back as it is stored and called invalid.
  const Case cases[] = {
      {"NULL", "client #" + id + " has no financial year end set"},
      {"''", "client #" + id + " has no financial year end set"},
      {"'30/06/2025'", "invalid FYE '30/06/2025' (expected YYYY-MM-DD)"},
      {"'  '", "invalid FYE '  ' (expected YYYY-MM-DD)"},
      {"'2025-02-29'", "invalid FYE '2025-02-29' (expected YYYY-MM-DD)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fye_sql);
    sql(std::string("UPDATE clients SET fye = ") + c.fye_sql + " WHERE id = " + id);
    EXPECT_EQ(try_call("sec_seed_deadlines", {{"clientId", client}}), err(c.text));
  }
  // An unknown client fails with its own text and writes nothing.
  EXPECT_EQ(try_call("sec_seed_deadlines", {{"clientId", 987654}}), err("client #987654 does not exist"));
  EXPECT_EQ(stored(client), before);
  EXPECT_EQ(count("SELECT COUNT(*) FROM audit_trails WHERE action = 'deadlines_seed'"), 1);
}

// The second client is seeded too, so the check at the end can show that reseeding deletes by
// client only.
TEST_F(Deadlines, ReseedingReplacesTheSetWithNewRows) {
  const auto client = client_with("2025-12-31", nullptr);
  const auto other = client_with("2024-12-31", nullptr);
  ok_call("sec_seed_deadlines", {{"clientId", client}});
  ok_call("sec_seed_deadlines", {{"clientId", other}});
  const std::string mine = " FROM filing_deadlines WHERE client_id = " + std::to_string(client);
  const auto first_max = count("SELECT MAX(id)" + mine);

  // Moving the FYE to 2026-03-31 shifts all three dates: SSM to 2026-09-30, LHDN to 2026-11-30 and
  // EPF to 2026-04-15.
  sql("UPDATE clients SET fye = '2026-03-31' WHERE id = " + std::to_string(client));
  EXPECT_EQ(ok_call("sec_seed_deadlines", {{"clientId", client}}), json(3));
  EXPECT_EQ(count("SELECT COUNT(*)" + mine), 3);
  // Every new id is above the old maximum, so the set was deleted and inserted again, not updated
  // in place.
  EXPECT_GT(count("SELECT MIN(id)" + mine), first_max);
  EXPECT_EQ(stored(client), (std::vector<std::string>{"ssm_annual_return=2026-09-30", "lhdn_tax=2026-11-30",
                                                      "epf_socso=2026-04-15"}));
  EXPECT_EQ(stored(other).size(), 3u);  // another client's set is left alone
}

TEST_F(Deadlines, ASeedingThatFailsPartWayKeepsTheEarlierSet) {
  const auto client = client_with("2025-12-31", nullptr);
  ok_call("sec_seed_deadlines", {{"clientId", client}});
  // Takes the ids of the whole table, so any row added or lost by the failed seeding shows up.
  const std::string ids = "SELECT group_concat(id) FROM (SELECT id FROM filing_deadlines ORDER BY id)";
  auto conn = raw_db();
  const auto before = sql_texts(conn, ids);

  // The trigger lets the ssm and lhdn rows of the reseeding in but aborts the third, epf_socso,
  // insert.
  sql("CREATE TRIGGER refuse_epf BEFORE INSERT ON filing_deadlines WHEN NEW.filing_type = 'epf_socso' "
      "BEGIN SELECT RAISE(ABORT, 'epf refused'); END");
  sql("UPDATE clients SET fye = '2026-03-31' WHERE id = " + std::to_string(client));
  // The sqlite message comes back prefixed. The ids, the old dates and the audit count are all
  // unchanged, so the deletion and the first two inserts were rolled back together.
  EXPECT_EQ(try_call("sec_seed_deadlines", {{"clientId", client}}), err("sqlite error: epf refused"));
  EXPECT_EQ(sql_texts(conn, ids), before);
  EXPECT_EQ(stored(client), (std::vector<std::string>{"ssm_annual_return=2026-06-30", "lhdn_tax=2026-08-31",
                                                      "epf_socso=2026-01-15"}));
  EXPECT_EQ(count("SELECT COUNT(*) FROM audit_trails WHERE action = 'deadlines_seed'"), 1);

  // The transaction was closed: the next seeding goes through.
  sql("DROP TRIGGER refuse_epf");
  // Without the trigger the reseeding now succeeds. If the failed attempt had left its transaction
  // open, this call would not go through.
  EXPECT_EQ(ok_call("sec_seed_deadlines", {{"clientId", client}}), json(3));
}

TEST_F(Deadlines, AFailedAuditRowIsReportedWithTheNewSetInPlace) {
  const auto client = client_with("2025-12-31", nullptr);
  // Every audit insert is refused, so only the audit step of the seeding can fail.
  sql("CREATE TRIGGER refuse_audit BEFORE INSERT ON audit_trails BEGIN SELECT RAISE(ABORT, 'audit refused'); END");
  // The error carries an "auth error:" prefix, yet all three deadline rows remain stored.
  EXPECT_EQ(try_call("sec_seed_deadlines", {{"clientId", client}}), err("auth error: sqlite error: audit refused"));
  EXPECT_EQ(stored(client).size(), 3u);
}

// Rows are inserted directly, so the due dates can sit around today and one of them can be the
// unparseable "soon".
TEST_F(Deadlines, ListedWithLiveStatusAndCounts) {
  const auto client = client_with("2025-12-31", nullptr);
  const auto other = client_with("2025-12-31", nullptr, practice_.beta);
  const std::string c = std::to_string(client), o = std::to_string(other);
  sql("INSERT INTO filing_deadlines (client_id, filing_type, due_date) VALUES "
      "(" + c + ", 'ssm_annual_return', '2026-05-01'), (" + c + ", 'lhdn_tax', '2026-06-10'), "
      "(" + c + ", 'epf_socso', 'soon'), (" + o + ", 'lhdn_tax', '2026-05-15'), (" + o + ", 'epf_socso', '2026-09-01'), "
      "(" + o + ", 'ssm_annual_return', '2026-04-01')");
  // A submitted or confirmed filing of its period makes its deadline done, the
  // due date passed or not; a draft does not.
  sql("INSERT INTO filings (client_id, filing_type, status, submitted_at, confirmed_at) VALUES "
      "(" + c + ", 'ssm_annual_return', 'submitted', '2026-04-30 09:00:00', NULL), "
      "(" + o + ", 'lhdn_tax', 'draft', NULL, NULL), "
      "(" + o + ", 'ssm_annual_return', 'confirmed', NULL, '2026-03-20 16:00:00'), "
      "(" + c + ", 'lhdn_tax', 'submitted', '2026-05-10 08:00:00', NULL)");
  // This moves c's submitted lhdn_tax filing to o. o's 2026-05-15 deadline gains a filing dated
  // 2026-05-10, inside its period, while c's 2026-06-10 deadline is left with none and falls
  // within the 30-day window.
  sql("UPDATE filings SET client_id = " + o + " WHERE filing_type = 'lhdn_tax' AND status = 'submitted'");

  // Flattens each listed deadline to "client type due status" so whole lists compare as strings.
  auto summary = [](const DeadlineList& list) {
    std::vector<std::string> out;
    for (const auto& d : list.deadlines) {
      out.push_back(std::to_string(d.clientId) + " " + d.filingType + " " + d.dueDate + " " + d.status);
    }
    return out;
  };
  // With no client id, every client's deadlines are listed. The result is checked as an expected
  // value, showing its error's display text when it fails.
  auto all = list_deadlines(std::nullopt, day("2026-06-01"));
  ASSERT_TRUE(all) << all.error().display();
  // By due date across clients; "soon" sorts after the digits.
  EXPECT_EQ(summary(*all), (std::vector<std::string>{
                               o + " ssm_annual_return 2026-04-01 done",
                               c + " ssm_annual_return 2026-05-01 done",
                               o + " lhdn_tax 2026-05-15 done",
                               c + " lhdn_tax 2026-06-10 upcoming",
                               o + " epf_socso 2026-09-01 pending",
                               c + " epf_socso soon pending",
                           }));
  // Done rows count as neither overdue nor upcoming, and pending rows are not counted either.
  EXPECT_EQ(all->overdue, 0);
  EXPECT_EQ(all->upcoming, 1);

  // Only the draft remains, so c's 2026-05-01 SSM deadline has no filing and turns overdue.
  sql("DELETE FROM filings WHERE status <> 'draft'");
  auto mine = list_deadlines(client, day("2026-06-01"));
  ASSERT_TRUE(mine);
  EXPECT_EQ(summary(*mine), (std::vector<std::string>{c + " ssm_annual_return 2026-05-01 overdue",
                                                       c + " lhdn_tax 2026-06-10 upcoming",
                                                       c + " epf_socso soon pending"}));
  EXPECT_EQ(mine->overdue, 1);
  EXPECT_EQ(mine->upcoming, 1);
  // An unknown client id gives an empty list, not an error.
  EXPECT_EQ(list_deadlines(987654, day("2026-06-01"))->deadlines.size(), 0u);
}

// Every view of a client's deadlines decides "done" by the same rule: the
// secretary's list and readiness counts, the client dashboard and the
// accounts preview's checklist.
TEST_F(Deadlines, OnlyAFilingOfItsOwnPeriodMakesADeadlineDone) {
  // Today is 2026-09-15, after all three seeded due dates.
  app::Dispatcher dated{app::Services{.today = [] { return day("2026-09-15"); }}};
  test::sign_in_as(dated, "admin");
  auto answer = [&](std::string_view command, std::int64_t client) {
    auto reply = test::call(dated, command, json{{"clientId", client}}.dump());
    EXPECT_TRUE(reply.ok) << command << ": " << reply.json;
    return reply.ok ? json::parse(reply.json) : json();
  };
  // Due: SSM 2026-06-30, LHDN 2026-08-31, EPF/SOCSO 2026-01-15; all passed by today.
  const auto client = client_with("2025-12-31", "Sdn Bhd");
  ok_call("sec_seed_deadlines", {{"clientId", client}});
  const std::string id = std::to_string(client);
  // With these documents on file, item_of below expects the preview's annual_return and
  // tax_filings items to be compliant unless their deadline is overdue.
  sql("INSERT INTO documents (client_id, file_name, file_kind, doc_type) VALUES (" + id +
      ", 'ar.pdf', 'pdf', 'ssm_annual_return'), (" + id + ", 'c.pdf', 'pdf', 'tax_filings')");

  struct Filing {
    const char* type;
    const char* status;
    const char* submitted_at;  // SQL literal
    const char* confirmed_at;
  };
  struct Case {
    const char* label;
    std::vector<Filing> filings;
    const char* ssm;
    const char* lhdn;
    const char* epf;
  };
  // Filings dated exactly on last year's due dates fall on the period cut and do not count. A
  // confirmed filing is dated by its submission when it has one: submitted 2025-03-01 is before
  // the 2025-06-30 cut even though it was confirmed 2026-07-01. Without a submission, the
  // confirmation date is used. A draft never counts.
  const Case cases[] = {
      {"no filing", {}, "overdue", "overdue", "overdue"},
      {"last year's returns, each filed on its due date",
       {{"ssm_annual_return", "submitted", "'2025-06-30 08:00:00'", "NULL"},
        {"lhdn_tax", "confirmed", "'2025-08-31 08:00:00'", "'2025-09-02 08:00:00'"},
        {"epf_socso", "submitted", "'2025-01-15 08:00:00'", "NULL"}},
       "overdue", "overdue", "overdue"},
      {"this year's returns, a day into their periods",
       {{"ssm_annual_return", "submitted", "'2025-07-01 00:00:00'", "NULL"},
        {"lhdn_tax", "submitted", "'2025-09-01 00:00:00'", "NULL"},
        {"epf_socso", "confirmed", "'2025-01-16 00:00:00'", "'2026-01-20 00:00:00'"}},
       "done", "done", "done"},
      {"confirmed without a submission, after the due date",
       {{"ssm_annual_return", "confirmed", "NULL", "'2026-07-20 10:00:00'"}}, "done", "overdue", "overdue"},
      {"the submission dates a confirmed filing",
       {{"ssm_annual_return", "confirmed", "'2025-03-01 10:00:00'", "'2026-07-01 10:00:00'"}}, "overdue", "overdue",
       "overdue"},
      {"a draft of this period", {{"lhdn_tax", "draft", "'2026-08-01 10:00:00'", "NULL"}}, "overdue", "overdue",
       "overdue"},
      {"the latest of several filings",
       {{"ssm_annual_return", "submitted", "'2024-06-20 10:00:00'", "NULL"},
        {"ssm_annual_return", "submitted", "'2026-06-25 10:00:00'", "NULL"}},
       "done", "overdue", "overdue"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Filings are cleared before each case, so each case sees only its own.
    sql("DELETE FROM filings");
    for (const auto& f : c.filings) {
      sql(std::string("INSERT INTO filings (client_id, filing_type, status, submitted_at, confirmed_at) VALUES (") +
          id + ", '" + f.type + "', '" + f.status + "', " + f.submitted_at + ", " + f.confirmed_at + ")");
    }
    std::map<std::string, std::string> status;
    const auto listed = answer("sec_list_deadlines", client);
    // sec_list_deadlines answers a three-element array, and element 0 holds the deadline records.
    for (const auto& d : listed.at(0)) {
      status[d.at("filingType").get<std::string>()] = d.at("status").get<std::string>();
    }
    EXPECT_EQ(status, (std::map<std::string, std::string>{
                          {"ssm_annual_return", c.ssm}, {"lhdn_tax", c.lhdn}, {"epf_socso", c.epf}}));

    // The expected overdue count is derived from the case's three statuses. The readiness view and
    // the client dashboard must both report the same number.
    const auto overdue = std::ranges::count(std::vector<std::string>{c.ssm, c.lhdn, c.epf}, "overdue");
    EXPECT_EQ(answer("sec_compliance_status", client).at(0).at("overdue"), overdue);
    EXPECT_EQ(answer("cli_dashboard", client).at("compliance").at("overdue"), overdue);
    std::map<std::string, std::string> checklist;
    const auto preview = answer("acc_preview", client);
    for (const auto& item : preview.at("items")) {
      checklist[item.at("key").get<std::string>()] = item.at("status").get<std::string>();
    }
    // An overdue deadline is expected to make its checklist item non_compliant; anything else
    // leaves it compliant.
    auto item_of = [](const char* deadline) { return std::string(deadline) == "overdue" ? "non_compliant" : "compliant"; };
    EXPECT_EQ(checklist["annual_return"], item_of(c.ssm));
    EXPECT_EQ(checklist["tax_filings"], item_of(c.lhdn));
  }
}

TEST_F(Deadlines, CommandsAnswerABareCountAndAThreeElementArray) {
  // Seeding from a 2001 FYE puts every due date in 2002, so all three are overdue for any today
  // this test can run on.
  const auto client = client_with("2001-12-31", nullptr);  // every date long past, whatever today is
  auto seeded = try_call("sec_seed_deadlines", {{"clientId", client}});
  // The seed reply is the literal text "3", not an object.
  EXPECT_EQ(seeded, test::ok("3"));
  const auto answer = try_call("sec_list_deadlines", {{"clientId", client}});
  ASSERT_TRUE(answer.ok) << answer.json;
  // The first record begins with its id field, in the record's own field order.
  EXPECT_EQ(answer.json.substr(0, 8), R"([[{"id":)");  // the record's own field order
  const auto list = json::parse(answer.json);
  ASSERT_TRUE(list.is_array());
  ASSERT_EQ(list.size(), 3u);
  // Element 1 is the overdue count (3) and element 2 is the upcoming count (0).
  EXPECT_EQ(list[1], 3);
  EXPECT_EQ(list[2], 0);
  ASSERT_EQ(list[0].size(), 3u);
  // The list runs by due date, so EPF's 2002-01-15 comes before SSM's 2002-06-30 and LHDN's
  // 2002-08-31.
  EXPECT_EQ(list[0][0].at("dueDate"), "2002-01-15");
  EXPECT_EQ(list[0][0].at("status"), "overdue");
  EXPECT_EQ(list[0][0].at("filingType"), "epf_socso");
}

}  // namespace
}  // namespace orv::secretary
