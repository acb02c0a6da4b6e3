/*
 * Builds the company situation screen and records the accountant's actions on it.
 * build_situation_preview starts from the accounts preview. It takes saved figures from
 * financial_summary, or extracts them from the documents' OCR text, then adds the health texts and
 * insights. save_financial_figures upserts the figures, audits the save and rebuilds the preview.
 * stamp_client_review upserts one of two timestamp columns in client_reviews and audits it. Each
 * operation opens its own connection through the auth module.
 */
#include "modules/situation/situation.h"

#include <optional>
#include <string>

#include <fmt/format.h>

#include "modules/auth/auth_db.h"
#include "modules/engagements/clients.h"
#include "modules/engagements/documents.h"
#include "modules/preview/accounts_preview.h"
#include "modules/preview/review_audit.h"
#include "modules/situation/figures_from_text.h"
#include "modules/situation/health.h"

namespace orv::situation {
namespace {

using records::Client;
using records::FinancialFigures;

// Positions 0 to 7 follow the SELECT in build_situation_preview, so changing the column order
// there means changing it here.
db::DbResult<FinancialFigures> read_figures_row(const db::Statement& row) {
  db::CheckedRow r(row);
  FinancialFigures figures{.revenueCents = r.integer(0),
                           .expensesCents = r.integer(1),
                           .netCents = r.integer(2),
                           .cashCents = r.integer(3),
                           .retainedEarningsCents = r.integer(4),
                           .lastYearRevenueCents = r.integer(5),
                           .lastYearExpensesCents = r.integer(6),
                           .lastYearNetCents = r.integer(7)};
  return r.done(figures);
}

// The documents' OCR text, newest first; a failing list reads as no text.
FinancialFigures figures_from_documents(std::int64_t client_id) {
  // Documents keep the list's order, and extraction keeps the first nonzero value, so figures from
  // earlier documents win.
  auto documents = engagements::list_documents(client_id);
  if (!documents) return {};
  std::string text;
  bool first = true;
  for (const auto& document : *documents) {
    // Documents without OCR text are skipped without adding an empty line.
    if (!document.ocrText) continue;
    // A newline goes between documents so the last line of one never merges with the first line of
    // the next.
    if (!first) text += '\n';
    first = false;
    text += *document.ocrText;
  }
  return extract_figures_from_text(text);
}

Result<Client, SituationError> load_client(std::int64_t client_id) {
  auto client = engagements::load_client(client_id);
  if (!client) return unexpected(SituationError::from(std::move(client.error())));
  return std::move(*client);
}

Result<db::Connection, SituationError> open_main_db() {
  auto conn = auth::open_auth_db();
  if (!conn) return unexpected(SituationError::auth(conn.error()));
  return std::move(*conn);
}

Result<void, SituationError> write_audit(const Client& client, std::int64_t user_id, std::string_view role,
                                         std::string_view action, std::string detail) {
  // An audit failure from the preview module is carried as SituationError's auth kind.
  auto written = preview::record_review_audit(client, {user_id, role}, action, std::move(detail));
  if (!written) return unexpected(SituationError::auth(written.error()));
  return {};
}

}  // namespace

Result<records::SituationPreview, SituationError> build_situation_preview(std::int64_t client_id, Date today) {
  // A failing accounts preview stops the build before the database is opened.
  auto accounts = preview::build_accounts_preview(client_id, today);
  if (!accounts) return unexpected(SituationError::from(std::move(accounts.error())));
  auto conn = open_main_db();
  if (!conn) return unexpected(std::move(conn.error()));

  auto stored = db::query_optional(*conn,
                                   "SELECT revenue_cents, expenses_cents, net_cents, cash_cents, "
                                   "retained_earnings_cents, last_year_revenue_cents, last_year_expenses_cents, "
                                   "last_year_net_cents FROM financial_summary WHERE client_id = ?1",
                                   read_figures_row, client_id);
  if (!stored) return unexpected(SituationError::db(stored.error()));
  // Saved figures win, even all zeros; the documents are read only until then.
  const FinancialFigures figures = *stored ? **stored : figures_from_documents(client_id);

  records::SituationPreview out;
  // The health texts and insights are built while entityClass and items are still in accounts; the
  // moves below would leave them empty.
  out.financial = financial_health_texts(figures);
  out.notes = situation_insights(accounts->entityClass, accounts->items, out.financial);
  out.client = std::move(accounts->client);
  out.entityClass = std::move(accounts->entityClass);
  out.entityLabel = std::move(accounts->entityLabel);
  out.outOfScope = accounts->outOfScope;
  out.items = std::move(accounts->items);
  out.summary = std::move(accounts->summary);
  out.previewConfirmed = accounts->previewConfirmed;
  out.complianceValidated = accounts->complianceValidated;
  out.releaseAllowed = accounts->releaseAllowed;
  out.released = accounts->released;
  return out;
}

Result<records::SituationPreview, SituationError> save_financial_figures(const records::SaveFiguresRequest& req,
                                                                         std::string_view role, Date today) {
  // The client is loaded first, so an unknown client fails before anything is written.
  auto client = load_client(req.clientId);
  if (!client) return unexpected(std::move(client.error()));
  auto conn = open_main_db();
  if (!conn) return unexpected(std::move(conn.error()));
  const auto& f = req.figures;
  // ON CONFLICT(client_id) keeps one row per client. A repeat save replaces all eight figures and
  // updated_by and refreshes updated_at.
  auto saved = db::execute(
      *conn,
      "INSERT INTO financial_summary (client_id, revenue_cents, expenses_cents, net_cents, cash_cents, "
      "retained_earnings_cents, last_year_revenue_cents, last_year_expenses_cents, last_year_net_cents, updated_by, "
      "updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, datetime('now')) "
      "ON CONFLICT(client_id) DO UPDATE SET revenue_cents = excluded.revenue_cents, "
      "expenses_cents = excluded.expenses_cents, net_cents = excluded.net_cents, cash_cents = excluded.cash_cents, "
      "retained_earnings_cents = excluded.retained_earnings_cents, "
      "last_year_revenue_cents = excluded.last_year_revenue_cents, "
      "last_year_expenses_cents = excluded.last_year_expenses_cents, "
      "last_year_net_cents = excluded.last_year_net_cents, updated_by = excluded.updated_by, "
      "updated_at = datetime('now')",
      req.clientId, f.revenueCents, f.expensesCents, f.netCents, f.cashCents, f.retainedEarningsCents,
      f.lastYearRevenueCents, f.lastYearExpensesCents, f.lastYearNetCents, req.userId);
  if (!saved) return unexpected(SituationError::db(saved.error()));
  // The audit runs only after the save succeeded, and its text names the client as loaded.
  if (auto audited = write_audit(*client, req.userId, role, "financial_saved",
                                 fmt::format("financial figures captured for '{}'", client->name));
      !audited) {
    return unexpected(std::move(audited.error()));
  }
  // The rebuilt preview reads the saved row back, so these figures now win over document text,
  // even if all of them are 0.
  return build_situation_preview(req.clientId, today);
}

Result<void, SituationError> stamp_client_review(std::int64_t client_id, std::int64_t user_id, std::string_view role,
                                                 ReviewStamp stamp) {
  auto client = load_client(client_id);
  if (!client) return unexpected(std::move(client.error()));
  auto conn = open_main_db();
  if (!conn) return unexpected(std::move(conn.error()));
  // The column comes from the fixed stamp, never from input.
  const bool preview_stamp = stamp == ReviewStamp::PreviewConfirmed;
  // Only these two literal column names can ever be formatted into the SQL.
  const std::string_view column = preview_stamp ? "preview_confirmed_at" : "compliance_validated_at";
  const std::string_view action = preview_stamp ? "preview_confirmed" : "compliance_validated";
  // {0} appears twice, so the same column is set on insert and on update.
  const std::string sql = fmt::format(
      "INSERT INTO client_reviews (client_id, {0}, updated_by, updated_at) VALUES (?1, datetime('now'), ?2, "
      "datetime('now')) ON CONFLICT(client_id) DO UPDATE SET {0} = datetime('now'), updated_by = ?2, "
      "updated_at = datetime('now')",
      column);
  // ?2 is the user id, written on both the insert and the update path.
  if (auto stamped = db::execute(*conn, sql, client_id, user_id); !stamped) {
    return unexpected(SituationError::db(stamped.error()));
  }
  // The audit detail reads, for example, "accountant preview_confirmed for 'Name'".
  return write_audit(*client, user_id, role, action, fmt::format("accountant {} for '{}'", action, client->name));
}

}  // namespace orv::situation
