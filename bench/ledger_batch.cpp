// A large ledger batch through the dispatcher beside the raw SQLite work it
// wraps, in the same run: 100,000 rows validated (validate_malaysian_batch)
// and saved (save_validated_batch) from their JSON texts, as the page sends
// them, against a prepared INSERT run over the same rows in one transaction.
// Prints the rows per second of each, their ratio beside its limit, and the
// peak memory the two commands add beside three times the batch's JSON text.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/dispatcher.h"
#include "app/json_body.h"
#include "modules/storage/ledger_store.h"

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;
constexpr double kRatioLimit = 2.0;
constexpr double kMemoryLimitTimesText = 3.0;
constexpr int kRows = 100'000;

std::filesystem::path make_data_folder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "orv-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    std::exit(1);
  }
  std::filesystem::path root = pattern;
  for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
    setenv(name, (root / "home").c_str(), 1);
  }
  setenv("ORVELLINE_AUTH_DIR", (root / "auth").c_str(), 1);
  setenv("ORVELLINE_LEDGER_DIR", (root / "ledgers").c_str(), 1);
  return root;
}

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::exit(1);
}

// As a transport hands a call to the dispatcher: the body's text is parsed there.
orv::app::Answer invoke(orv::app::Dispatcher& dispatcher, const char* name, std::string text) {
  auto body = orv::app::parse_json_body(text);
  if (!body) fail(body.error());
  orv::app::Answer answer;
  dispatcher.invoke(name, orv::app::Body{std::move(*body)}, [&answer](orv::app::Answer a) { answer = std::move(a); });
  if (!answer.ok) fail(std::string(name) + " failed: " + answer.json);
  return answer;
}

// Kilobytes of a /proc/self/status line (VmRSS, VmHWM).
long status_kb(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::string(key).size() + 1));
  }
  return -1;
}

// Starts a new peak: the kernel resets VmHWM to the current resident size.
void reset_peak() { std::ofstream("/proc/self/clear_refs") << "5"; }

json row(int i) {
  const auto n = std::to_string(i);
  json r = {{"invoice_num", "INV-2025-" + n},
            {"voucher_ref", i % 97 == 0 ? "" : "PV-" + n},
            {"invoice_date", "2025-03-01"},
            {"entry_date", i % 50 == 0 ? "2025-06-01" : "2025-03-05"},
            {"amount_cents", 10'000 + (i * 7919) % 2'000'000},
            {"tax_code", "SR"},
            {"lhdn_uuid", "3f2504e0-4f89-11d3-9a0c-" + n},
            {"sst_registration", nullptr},
            {"coa_account_code", "4000-" + std::to_string(i % 40)},
            {"narration", "Sale of goods, order " + n}};
  return r;
}

double rows_per_second(Clock::duration took) {
  return kRows / std::chrono::duration<double>(took).count();
}

// The same rows straight into a ledger of the same schema: one transaction,
// one prepared INSERT, nothing else.
Clock::duration raw_insert(const std::filesystem::path& path, const json& rows) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) fail("cannot open the raw ledger");
  sqlite3_stmt* insert = nullptr;
  const auto started = Clock::now();
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_prepare_v2(db,
                     "INSERT INTO transactions_ledger (invoice_num, voucher_ref, invoice_date, entry_date, "
                     "amount_cents, tax_code, lhdn_uuid, sst_registration, coa_account_code, narration) "
                     "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)",
                     -1, &insert, nullptr);
  for (const auto& r : rows) {
    int i = 0;
    for (const char* key : {"invoice_num", "voucher_ref", "invoice_date", "entry_date"}) {
      const auto& text = r[key].get_ref<const std::string&>();
      sqlite3_bind_text(insert, ++i, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
    sqlite3_bind_int64(insert, ++i, r["amount_cents"].get<std::int64_t>());
    for (const char* key : {"tax_code", "lhdn_uuid", "sst_registration", "coa_account_code", "narration"}) {
      ++i;
      if (r[key].is_null()) {
        sqlite3_bind_null(insert, i);
        continue;
      }
      const auto& text = r[key].get_ref<const std::string&>();
      sqlite3_bind_text(insert, i, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
    if (sqlite3_step(insert) != SQLITE_DONE) fail(sqlite3_errmsg(db));
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) fail(sqlite3_errmsg(db));
  const auto took = Clock::now() - started;
  sqlite3_close(db);
  return took;
}

}  // namespace

int main() {
  const auto root = make_data_folder();
  orv::app::Dispatcher dispatcher(orv::app::Services{});
  invoke(dispatcher, "auth_create_user",
         R"({"req":{"username":"admin","password":"bench-pw","displayName":"Admin","role":"admin"}})");
  invoke(dispatcher, "auth_login", R"({"username":"admin","password":"bench-pw"})");
  invoke(dispatcher, "initialize_client_database", R"({"company":"Bench Trading","year":"2025"})");
  const auto raw_ledger = orv::storage::create_ledger_database("Raw Trading", "2025");
  if (!raw_ledger) fail(raw_ledger.error().display());

  std::string validate_body;
  json rows = json::array();
  {
    for (int i = 0; i < kRows; ++i) rows.push_back(row(i));
    const json profile = {{"company_name", "Bench Trading Sdn. Bhd."}, {"entity_type", "Sdn Bhd"},
                          {"annual_turnover_cents", 150'000'000}, {"total_assets_cents", 90'000'000},
                          {"employee_count", 12}, {"fye_date", "2025-12-31"}};
    validate_body = json{{"profile", profile}, {"records", rows}}.dump();
  }

  // Each command's added memory is its peak over the resident size before it,
  // which already holds its body's text, as a transport would.
  const std::size_t validate_size = validate_body.size();
  const long rss_before_validate = status_kb("VmRSS");
  reset_peak();
  auto started = Clock::now();
  auto checked = invoke(dispatcher, "validate_malaysian_batch", std::move(validate_body));
  Clock::duration through_dispatcher = Clock::now() - started;
  const long validate_added = status_kb("VmHWM") - rss_before_validate;

  // The page sends the report's records and findings on to the save; cut out
  // of the answer's text here.
  std::string save_text;
  {
    const auto records_at = checked.json.find("\"records\":");
    const auto findings_at = checked.json.find(",\"missing_fields\":");
    const auto findings_end = checked.json.find(",\"can_proceed\":");
    save_text = R"({"company":"Bench Trading","year":"2025","records":)" +
                checked.json.substr(records_at + 10, findings_at - records_at - 10) + ",\"findings\":" +
                checked.json.substr(findings_at + 18, findings_end - findings_at - 18) + "}";
    checked = {};
  }
  const long rss_before_save = status_kb("VmRSS");
  reset_peak();
  started = Clock::now();
  const auto saved = invoke(dispatcher, "save_validated_batch", std::move(save_text));
  through_dispatcher += Clock::now() - started;
  const long save_added = status_kb("VmHWM") - rss_before_save;

  const auto raw = raw_insert(*raw_ledger, rows);

  const double dispatcher_rate = rows_per_second(through_dispatcher);
  const double raw_rate = rows_per_second(raw);
  const double text_mb = validate_size / 1e6;
  const double added_mb = std::max(validate_added, save_added) / 1e3;
  std::printf("batch: %d rows, JSON text %.1f MB, save answered %s\n", kRows, text_mb, saved.json.c_str());
  std::printf("validate + save through the dispatcher: %.0f rows/s\n", dispatcher_rate);
  std::printf("raw prepared insert, one transaction:   %.0f rows/s\n", raw_rate);
  std::printf("ratio raw / dispatcher: %.2f (limit %.1f)\n", raw_rate / dispatcher_rate, kRatioLimit);
  std::printf("peak memory added by a command (validate %.1f MB, save %.1f MB): %.1f MB (limit %.1f MB = %.0f x the JSON text)\n",
              validate_added / 1e3, save_added / 1e3, added_mb,
              kMemoryLimitTimesText * text_mb, kMemoryLimitTimesText);
  std::filesystem::remove_all(root);
  return 0;
}
