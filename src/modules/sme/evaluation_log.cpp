/*
 * Appends one row per SME triage outcome to an SQLite log under evaluation_dir. Each call resolves
 * the folder and makes sure the folder and file exist. It then opens the database, applies the
 * schema again and inserts the row. Any database failure becomes a Persist error carrying the
 * database's text.
 */
#include "modules/sme/evaluation_log.h"


#include "core/text.h"
#include "db/sqlite.h"
#include "platform/folders.h"
#include "platform/private_files.h"
#include "records/write.h"

namespace orv::sme {
namespace {

// The three cents columns may be NULL because only a full-audit result has materiality; the index
// is on company_name and then fye.
constexpr std::string_view kLogSchema = R"sql(
CREATE TABLE IF NOT EXISTS audit_materiality_logs (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  company_name TEXT NOT NULL,
  reg_no TEXT,
  fye TEXT NOT NULL,
  entity_type TEXT NOT NULL,
  route TEXT NOT NULL,
  pillar_dormant INTEGER NOT NULL,
  pillar_low_volume INTEGER NOT NULL,
  pillar_small_sme INTEGER NOT NULL,
  base_materiality_cents INTEGER,
  performance_materiality_cents INTEGER,
  de_minimis_cents INTEGER,
  input_json TEXT NOT NULL,
  evaluated_at TEXT NOT NULL DEFAULT (datetime('now'))
);
CREATE INDEX IF NOT EXISTS idx_materiality_company ON audit_materiality_logs(company_name, fye);
)sql";

unexpected<SmeTriageError> persist_error(const db::DbError& error) {
  return unexpected(SmeTriageError{SmeTriageError::Kind::Persist, error.display()});
}

}  // namespace

// The variable is read on every call, so a change to ORVELLINE_EVAL_DIR applies from the next
// logged evaluation on.
std::filesystem::path evaluation_dir() { return platform::env_folder_or("ORVELLINE_EVAL_DIR", "evaluations"); }

Result<void, SmeTriageError> log_sme_evaluation(const records::SmeEvaluationRequest& request,
                                                std::string_view fye_year, std::string_view route,
                                                const records::SmePillars& pillars,
                                                const std::optional<records::Materiality>& materiality) {
  const auto dir = evaluation_dir();
  const auto file = dir / "sme_triage.db";
  // A folder or file that cannot be made shows up as the open's own error below.
  platform::create_private_folders(dir);
  platform::make_private_file(file);
  auto conn = db::Connection::open(file.string());
  if (!conn) return persist_error(conn.error());
  // IF NOT EXISTS lets the schema run on every call without touching an existing log or its rows.
  if (auto applied = conn->exec(kLogSchema); !applied) return persist_error(applied.error());

  // Picks one of the three cents fields through a member pointer, or gives nullopt for each one
  // when no materiality was computed.
  const auto figure = [&](std::int64_t records::Materiality::*member) -> std::optional<std::int64_t> {
    if (!materiality) return std::nullopt;
    return (*materiality).*member;
  };
  // The company name and registration number are stored trimmed and the entity type lower-cased,
  // while input_json holds the whole request as sent; an absent regNo is passed as an empty view.
  auto inserted = db::execute(
      *conn,
      "INSERT INTO audit_materiality_logs (company_name, reg_no, fye, entity_type, route, pillar_dormant, "
      "pillar_low_volume, pillar_small_sme, base_materiality_cents, performance_materiality_cents, "
      "de_minimis_cents, input_json) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)",
      trim(request.companyName), request.regNo ? trim(*request.regNo) : std::string_view(), fye_year,
      ascii_lower(request.entityType), route, pillars.dormant, pillars.lowVolume, pillars.smallSme,
      figure(&records::Materiality::baseCents), figure(&records::Materiality::performanceCents),
      figure(&records::Materiality::deMinimisCents), records::to_json_text(request));
  if (!inserted) return persist_error(inserted.error());
  return {};
}

}  // namespace orv::sme
