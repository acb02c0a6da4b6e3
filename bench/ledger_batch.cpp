// A large ledger batch through the dispatcher beside the raw SQLite work it
// wraps, in the same run: 100,000 rows validated (validate_malaysian_batch)
// and saved (save_validated_batch) from their JSON texts, handed over as a
// transport hands them, against a prepared INSERT run over the same rows in
// one transaction. Prints the rows per second of each round, the median
// ratio of five rounds beside its limit, and the most memory either command
// adds beside three times the batch's JSON text.
#include <malloc.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/dispatcher.h"
#include "app/json_body.h"
#include "dispatch_bench.h"
#include "modules/storage/ledger_store.h"
#include "records/ledger.h"
#include "records/write.h"

namespace {

using Clock = std::chrono::steady_clock;
using orv::records::RawRecord;
constexpr double kRatioLimit = 2.0;
constexpr double kMemoryLimitTimesText = 3.0;
constexpr int kRows = 100'000;
// Rounds, each on fresh ledgers: the median ratio holds up when the machine
// is busy in two of them (the first round also pays for first uses).
constexpr int kRounds = 5;

// The benchmark's data folder, with the ledgers inside it too.
std::filesystem::path make_data_folder() {
  auto root = orv::bench::make_data_folder();
  setenv("ORVELLINE_LEDGER_DIR", (root / "ledgers").c_str(), 1);
  return root;
}

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::exit(1);
}

// As a transport hands a call over: the body's JSON text, read by the dispatcher.
orv::app::Answer invoke(orv::app::Dispatcher& dispatcher, const char* name, std::string text) {
  orv::app::Answer answer;
  dispatcher.invoke(name, orv::app::Body{orv::app::JsonText{std::move(text)}},
                    [&answer](orv::app::Answer a) { answer = std::move(a); });
  if (!answer.ok) fail(std::string(name) + " failed: " + answer.json);
  return answer;
}

long resident_kb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct Measured {
  Clock::duration took{};
  long added_kb = 0;  // the highest resident size seen, over the size before
};

// Runs `work` with the resident size sampled every millisecond on a thread of
// its own. Freed memory goes back to the system first, so the figure is what
// the work itself takes.
template <class Work>
Measured measure(Work&& work) {
  malloc_trim(0);
  const long before = resident_kb();
  std::atomic<bool> done{false};
  std::atomic<long> peak{before};
  std::thread sampler([&] {
    while (!done) {
      peak = std::max(peak.load(), resident_kb());
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  const auto started = Clock::now();
  work();
  Measured m{Clock::now() - started, 0};
  done = true;
  sampler.join();
  m.added_kb = std::max(peak.load(), resident_kb()) - before;
  return m;
}

// Rows as a spreadsheet gives them: every field filled, a missing voucher
// now and then, some late entries, UUIDs on every row.
std::vector<RawRecord> make_rows() {
  std::vector<RawRecord> rows;
  rows.reserve(kRows);
  for (int i = 0; i < kRows; ++i) {
    const auto n = std::to_string(i);
    rows.push_back({"INV-2025-" + n, i % 97 == 0 ? "" : "PV-" + n, "2025-03-01",
                    i % 50 == 0 ? "2025-06-01" : "2025-03-05", 10'000 + (i * 7919) % 2'000'000, "SR",
                    "3f2504e0-4f89-11d3-9a0c-" + n, std::nullopt, "4000-" + std::to_string(i % 40),
                    "Sale of goods, order " + n});
  }
  return rows;
}

double rows_per_second(Clock::duration took) { return kRows / std::chrono::duration<double>(took).count(); }

void bind_text(sqlite3_stmt* insert, int index, const std::string& text) {
  sqlite3_bind_text(insert, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

// The same rows straight into a ledger of the same schema: one transaction,
// one prepared INSERT, nothing else.
Clock::duration raw_insert(const std::filesystem::path& path, const std::vector<RawRecord>& rows) {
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
    bind_text(insert, 1, r.invoice_num);
    bind_text(insert, 2, r.voucher_ref);
    bind_text(insert, 3, r.invoice_date);
    bind_text(insert, 4, r.entry_date);
    sqlite3_bind_int64(insert, 5, r.amount_cents);
    bind_text(insert, 6, r.tax_code);
    if (r.lhdn_uuid) bind_text(insert, 7, *r.lhdn_uuid); else sqlite3_bind_null(insert, 7);
    if (r.sst_registration) bind_text(insert, 8, *r.sst_registration); else sqlite3_bind_null(insert, 8);
    bind_text(insert, 9, r.coa_account_code);
    bind_text(insert, 10, r.narration);
    if (sqlite3_step(insert) != SQLITE_DONE) fail(sqlite3_errmsg(db));
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) fail(sqlite3_errmsg(db));
  const auto took = Clock::now() - started;
  sqlite3_close(db);
  return took;
}

// The save's body as the page sends it: the report's records and findings.
std::string save_body_from(const std::string& report, const std::string& company) {
  const auto records_at = report.find("\"records\":") + 10;
  const auto findings_at = report.find(",\"missing_fields\":");
  const auto findings_end = report.find(",\"can_proceed\":");
  return R"({"company":")" + company + R"(","year":"2025","records":)" +
         report.substr(records_at, findings_at - records_at) + ",\"findings\":" +
         report.substr(findings_at + 18, findings_end - findings_at - 18) + "}";
}

// One round: the batch validated and saved through the dispatcher into a
// fresh ledger, and the raw insert into another, one after the other.
struct Round {
  Measured validate, save;
  Clock::duration raw{};
  std::string saved;
};

Round run_round(orv::app::Dispatcher& dispatcher, int round, const std::vector<RawRecord>& rows,
                const std::string& batch_body) {
  const std::string company = "Bench Trading " + std::to_string(round);
  invoke(dispatcher, "initialize_client_database", R"({"company":")" + company + R"(","year":"2025"})");
  const auto raw_ledger = orv::storage::create_ledger_database("Raw Trading " + std::to_string(round), "2025");
  if (!raw_ledger) fail(raw_ledger.error().display());

  Round r;
  // Each body as a transport holds it: with the room behind it that the list reader reads ahead into.
  std::string validate_body = orv::app::held_body_text(batch_body);
  orv::app::Answer checked;
  r.validate = measure([&] { checked = invoke(dispatcher, "validate_malaysian_batch", std::move(validate_body)); });
  std::string save_body = orv::app::held_body_text(save_body_from(checked.json, company));
  checked = {};
  orv::app::Answer saved;
  r.save = measure([&] { saved = invoke(dispatcher, "save_validated_batch", std::move(save_body)); });
  r.saved = std::move(saved.json);
  r.raw = raw_insert(*raw_ledger, rows);
  return r;
}

}  // namespace

int main() {
  const auto root = make_data_folder();
  orv::app::Dispatcher dispatcher(orv::app::Services{});
  invoke(dispatcher, "auth_create_user",
         R"({"req":{"username":"admin","password":"bench-pw","displayName":"Admin","role":"admin"}})");
  invoke(dispatcher, "auth_login", R"({"username":"admin","password":"bench-pw"})");

  const auto rows = make_rows();
  const std::string validate_body =
      R"({"profile":{"company_name":"Bench Trading Sdn. Bhd.","entity_type":"Sdn Bhd",)"
      R"("annual_turnover_cents":150000000,"total_assets_cents":90000000,"employee_count":12,)"
      R"("fye_date":"2025-12-31"},"records":)" +
      orv::records::to_json_text(rows) + "}";
  const double text_mb = validate_body.size() / 1e6;

  std::printf("batch: %d rows, JSON text %.1f MB\n", kRows, text_mb);
  std::vector<double> ratios;
  long validate_kb = 0, save_kb = 0;
  for (int round = 1; round <= kRounds; ++round) {
    const Round r = run_round(dispatcher, round, rows, validate_body);
    const double dispatcher_rate = rows_per_second(r.validate.took + r.save.took);
    const double raw_rate = rows_per_second(r.raw);
    ratios.push_back(raw_rate / dispatcher_rate);
    validate_kb = std::max(validate_kb, r.validate.added_kb);
    save_kb = std::max(save_kb, r.save.added_kb);
    std::printf("round %d: validate %.0f ms + save %.0f ms through the dispatcher: %.0f rows/s; "
                "raw prepared insert, one transaction: %.0f rows/s; ratio %.2f; save answered %s\n",
                round, std::chrono::duration<double, std::milli>(r.validate.took).count(),
                std::chrono::duration<double, std::milli>(r.save.took).count(), dispatcher_rate, raw_rate,
                ratios.back(), r.saved.c_str());
  }
  std::ranges::sort(ratios);
  std::printf("ratio raw / dispatcher, median of %d rounds: %.2f (limit %.1f)\n", kRounds, ratios[kRounds / 2],
              kRatioLimit);
  std::printf("peak memory added, the most of any round: validate %.1f MB, save %.1f MB "
              "(limit %.1f MB = %.0f x the JSON text)\n",
              validate_kb / 1e3, save_kb / 1e3, kMemoryLimitTimesText * text_mb, kMemoryLimitTimesText);
  std::filesystem::remove_all(root);
  return 0;
}
