/*
 * Works out filing deadlines and their live status. seed_deadlines reads a client's stored year
 * end and entity type, derives the SSM, LHDN and EPF/SOCSO due dates, and replaces that client's
 * rows in one transaction. list_deadlines reads the rows back, each with the date of the latest
 * matching filing, and passes each row through deadline_status. deadline_status tries
 * filed_within_period first and falls back to open_deadline_status. tally_deadlines then counts
 * the overdue and upcoming rows. No status is ever stored, so each read reflects today's date and
 * the filings table as they stand.
 */
#include "modules/secretary/deadlines.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "core/text.h"
#include "db/transaction.h"
#include "modules/auth/audit.h"
#include "modules/compliance/due_dates.h"
#include "modules/engagements/clients.h"
#include "modules/secretary/main_db.h"

namespace orv::secretary {
namespace {

using Kind = SecretaryError::Kind;

constexpr std::string_view kDone = "done";
constexpr std::string_view kOverdue = "overdue";
constexpr std::string_view kUpcoming = "upcoming";
constexpr std::string_view kPending = "pending";
// The window includes its last day: a deadline due exactly 30 days after today is upcoming, while
// one due 31 days after is pending.
constexpr int kUpcomingDays = 30;

// A filing counts for a deadline only if it was handed in after the due date less this many
// months.
constexpr int kPeriodMonths = 12;
constexpr std::size_t kDateLength = 10;  // "YYYY-MM-DD"

// The stored status column is never read: the status is decided on each read,
// from the date the latest filing of the deadline's type was handed in.
constexpr std::string_view kSelectDeadlines =
    "SELECT d.id, d.client_id, d.filing_type, d.due_date, d.created_at, "
    "(SELECT MAX(substr(COALESCE(f.submitted_at, f.confirmed_at), 1, 10)) FROM filings f "
    "WHERE f.client_id = d.client_id AND f.filing_type = d.filing_type "
    "AND f.status IN ('submitted', 'confirmed')) "
    "FROM filing_deadlines d";

// A seeded deadline before it is written: the type points at a string constant, and the date is
// already formatted text.
struct DueDate {
  std::string_view filing_type;
  std::string due_date;
};

}  // namespace

std::string_view open_deadline_status(std::string_view due_date, Date today) {
  const auto due = parse_date(due_date);
  if (!due) return kPending;
  if (*due < today) return kOverdue;
  if (*due <= add_days(today, kUpcomingDays)) return kUpcoming;
  return kPending;
}

bool filed_within_period(std::string_view due_date, std::string_view filed_on) {
  const auto due = parse_date(due_date);
  const auto filed = parse_date(filed_on.substr(0, kDateLength));
  if (!due || !filed) return false;
  // The comparison is strict, so a filing dated exactly on the due date less twelve months does
  // not count, while one a day later does. There is no upper bound, so a filing handed in after
  // the due date still counts.
  return *filed > add_months(*due, -kPeriodMonths);
}

std::string_view deadline_status(std::string_view due_date, const std::optional<std::string>& last_filed_on,
                                 Date today) {
  // A null last-filed date means the type has no submitted or confirmed filing, and the deadline
  // goes straight to its open status.
  if (last_filed_on && filed_within_period(due_date, *last_filed_on)) return kDone;
  return open_deadline_status(due_date, today);
}

DeadlineList tally_deadlines(std::vector<FilingDeadline> deadlines) {
  DeadlineList list{.deadlines = std::move(deadlines)};
  // Rows are counted by exact status text, so done and pending deadlines fall into neither count.
  list.overdue = std::ranges::count(list.deadlines, kOverdue, &FilingDeadline::status);
  list.upcoming = std::ranges::count(list.deadlines, kUpcoming, &FilingDeadline::status);
  return list;
}

Result<DeadlineList, SecretaryError> list_deadlines(std::optional<std::int64_t> client_id, Date today) {
  auto conn = open_main_db();
  if (!conn) return unexpected(std::move(conn.error()));
  auto read = [today](const db::Statement& row) {
    db::CheckedRow r(row);
    FilingDeadline deadline{.id = r.integer(0),
                            .clientId = r.integer(1),
                            .filingType = r.text(2),
                            .dueDate = r.text(3),
                            .status = {},
                            .createdAt = r.text(4)};
    // Column 5 is the subquery's date: the largest ten-character prefix of submitted_at, else
    // confirmed_at. Text MAX sorts these as dates because the prefix is YYYY-MM-DD. When no filing
    // matches, the column is NULL.
    deadline.status = deadline_status(deadline.dueDate, r.opt_text(5), today);
    return r.done(std::move(deadline));
  };
  // Equal due dates come in id order, so a list reads the same every time.
  static const std::string sql =
      fmt::format("{} WHERE ?1 IS NULL OR d.client_id = ?1 ORDER BY d.due_date, d.id", kSelectDeadlines);
  // A null client id binds NULL to ?1, so the WHERE clause lets every row through.
  auto deadlines = db::query_all(*conn, sql, read, client_id);
  if (!deadlines) return unexpected(SecretaryError::db(deadlines.error()));
  return tally_deadlines(std::move(*deadlines));
}

Result<std::size_t, SecretaryError> seed_deadlines(std::int64_t client_id) {
  auto conn = open_main_db();
  if (!conn) return unexpected(std::move(conn.error()));
  auto fye = db::query_optional(
      *conn, "SELECT fye FROM clients WHERE id = ?1", [](const db::Statement& row) { return row.opt_text_at(0); },
      client_id);
  if (!fye) return unexpected(SecretaryError::db(fye.error()));
  // The outer optional is empty when no client row exists; the inner one is empty when the row's
  // fye is NULL.
  if (!*fye) return unexpected(SecretaryError::with_id(Kind::ClientNotFound, client_id));
  const std::optional<std::string>& stored = **fye;
  if (!stored || stored->empty()) return unexpected(SecretaryError::with_id(Kind::NoFinancialYearEnd, client_id));
  // Only this parse sees the trimmed text. statutory_due_dates and the InvalidFye error both
  // receive the stored text untrimmed.
  const auto year_end = parse_date(trim(*stored));
  if (!year_end) return unexpected(SecretaryError::with_text(Kind::InvalidFye, *stored));

  auto client = engagements::fetch_client(*conn, client_id);
  if (!client) return unexpected(SecretaryError::auth(client.error()));
  // A client with no entity type is treated as Sdn Bhd.
  const std::string entity_type = client->entityType.value_or("Sdn Bhd");

  std::vector<DueDate> due_dates;
  // The countdown to the due date is not used here: any day serves as today.
  if (auto statutory = compliance::statutory_due_dates(entity_type, *stored, *year_end)) {
    due_dates.push_back({"ssm_annual_return", format_date(statutory->ssm)});
    due_dates.push_back({"lhdn_tax", format_date(statutory->lhdn)});
  }
  // This call always succeeds here, because it trims and parses the same text year_end came from.
  // So the client gets one row, or three when statutory dates are found.
  if (auto epf = fifteenth_of_next_month(*stored)) due_dates.push_back({"epf_socso", std::move(*epf)});

  {
    auto transaction = db::Transaction::begin(*conn);
    if (!transaction) return unexpected(SecretaryError::db(transaction.error()));
    // The delete and the inserts share one transaction, so returning before the commit leaves the
    // earlier rows in place.
    auto cleared = db::execute(*conn, "DELETE FROM filing_deadlines WHERE client_id = ?1", client_id);
    if (!cleared) return unexpected(SecretaryError::db(cleared.error()));
    for (const auto& due : due_dates) {
      auto inserted = db::execute(*conn,
                                  "INSERT INTO filing_deadlines (client_id, filing_type, due_date) VALUES (?1, ?2, ?3)",
                                  client_id, due.filing_type, due.due_date);
      if (!inserted) return unexpected(SecretaryError::db(inserted.error()));
    }
    if (auto committed = transaction->commit(); !committed) return unexpected(SecretaryError::db(committed.error()));
  }

  // Written once the rows are committed: record_audit needs the write lock too.
  auto audited = auth::record_audit(
      {.client = client_id,
       .action = "deadlines_seed",
       .detail = fmt::format("seeded {} deadlines for client #{}", due_dates.size(), client_id)});
  // If the audit write fails, the call answers an error even though the new deadlines are already
  // committed.
  if (!audited) return unexpected(SecretaryError::auth(audited.error()));
  return due_dates.size();
}

std::optional<std::string> fifteenth_of_next_month(std::string_view date) {
  const auto day = parse_date(trim(date));
  if (!day) return std::nullopt;
  // year_month arithmetic rolls the year over, so a December date gives the 15th of January of the
  // next year. The input's day never matters.
  const auto next = std::chrono::year_month{day->year(), day->month()} + std::chrono::months{1};
  return fmt::format("{:04}-{:02}-15", static_cast<int>(next.year()), static_cast<unsigned>(next.month()));
}

}  // namespace orv::secretary
