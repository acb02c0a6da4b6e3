// One ledger, one draft report and one sign-off pattern per company, through
// the real dispatcher: a name that cleans without loss keeps the file name it
// always had, and names that clean alike (Chinese names, "&" beside "+", a
// "_" beside a space, a plain name spelling a marked stem, long names with one
// start) never share a file. Every file name fits the file system's 255 bytes.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/names.h"
#include "engagements/engagement_fixture.h"
#include "modules/storage/file_stem.h"
#include "support/sql_peek.h"

namespace orv::app {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct StemCase {
  const char* company;
  const char* stem;
};

const StemCase kStems[] = {
    {"Alpha Trading Sdn. Bhd.", "Alpha_Trading_Sdn._Bhd."},
    {"  Perniagaan Mak Cik Siti Sdn Bhd ", "Perniagaan_Mak_Cik_Siti_Sdn_Bhd"},
    {"Teguh-Jaya 2 Sdn. Bhd.", "Teguh-Jaya_2_Sdn._Bhd."},
    {"Alpha Trading", "Alpha_Trading"},
    {"Alpha_Trading", "Alpha_Trading-a72b994e2424"},
    {"\xE9\x99\x88\xE6\xB0\x8F\xE8\xB4\xB8\xE6\x98\x93\xE6\x9C\x89\xE9\x99\x90\xE5\x85\xAC\xE5\x8F\xB8",  // 陈氏贸易有限公司
     "company-faa604f5b17f"},
    {"\xE6\x9E\x97\xE6\xB0\x8F\xE8\xB4\xB8\xE6\x98\x93", "company-211257d4c1f5"},  // 林氏贸易
    {"Syarikat Maju & Co", "Syarikat_Maju___Co-240184bcd8f4"},
    {"Syarikat Maju + Co", "Syarikat_Maju___Co-18f4fb087f1a"},
    {"Kedai Runcit Pak Ali (M) Sdn. Bhd.", "Kedai_Runcit_Pak_Ali__M__Sdn._Bhd.-0724e23d54f2"},
    {"Syarikat Perniagaan \xC3\x89" "clair", "Syarikat_Perniagaan__clair-1eea0e823cd2"},
    // Plain names that end like a mark are marked, so none spells the stem of
    // "Alpha_Trading" above (in either letter case); one hex digit short is no mark.
    {"Alpha Trading-a72b994e2424", "Alpha_Trading-a72b994e2424-3169692c4e08"},
    {"Alpha Trading-A72B994E2424", "Alpha_Trading-A72B994E2424-a5262bda0518"},
    {"Alpha Trading-a72b994e242", "Alpha_Trading-a72b994e242"},
};

json bytes_json(std::string_view bytes) {
  auto array = json::array();
  for (const char c : bytes) array.push_back(static_cast<unsigned char>(c));
  return array;
}

json record(const std::string& invoice) {
  return {{"invoice_num", invoice},    {"voucher_ref", "PV-1"},  {"invoice_date", "2025-03-01"},
          {"entry_date", "2025-03-05"}, {"amount_cents", 100},    {"tax_code", "SR"},
          {"coa_account_code", "4000"}, {"narration", "Sale"}};
}

struct CompanyFiles : test::EngagementTest {
  json ledger_args(const std::string& company) { return {{"company", company}, {"year", "2025"}}; }
  std::int64_t ledger_rows(const std::string& stem) {
    auto conn = db::Connection::open((sandbox_.root() / "ledgers" / (stem + "_2025.db")).string());
    EXPECT_TRUE(conn);
    return conn ? test::sql_int(*conn, "SELECT COUNT(*) FROM transactions_ledger") : -1;
  }
};

TEST_F(CompanyFiles, EachCompanyHasItsOwnLedgerDraftAndSignOffPattern) {
  std::set<std::string> ledgers, drafts, patterns;
  for (const auto& c : kStems) {
    SCOPED_TRACE(c.company);
    const std::string stem = c.stem;
    const auto ledger = sandbox_.root() / "ledgers" / (stem + "_2025.db");
    EXPECT_EQ(ok_call("initialize_client_database", ledger_args(c.company)), ledger.string());
    ledgers.insert(ledger.string());

    auto report = ledger_args(c.company);
    report["bytes"] = bytes_json("%PDF-1.4 draft");
    const auto draft = sandbox_.root() / "reports" / (stem + "-financial-statements-2025-draft.pdf");
    EXPECT_EQ(ok_call("save_report_pdf", report), draft.string());
    drafts.insert(draft.string());

    const auto client = new_client(practice_.alpha, c.company);
    const auto sign_off = ok_call("eng_sign_off", {{"req",
                                                   {{"clientId", client},
                                                    {"auditorUserId", practice_.admin},
                                                    {"ledgerPath", nullptr},
                                                    {"note", nullptr}}}});
    const auto pattern = (sandbox_.root() / "ledgers" / (stem + "_????.db")).string();
    EXPECT_EQ(sign_off.at("ledgerPath"), pattern);
    patterns.insert(pattern);
  }
  const auto companies = std::size(kStems);
  EXPECT_EQ(ledgers.size(), companies);
  EXPECT_EQ(drafts.size(), companies);
  EXPECT_EQ(patterns.size(), companies);
}

// The names that shared one file before: rows saved for one company stay out
// of the other's ledger, and freezing one leaves the other open.
TEST_F(CompanyFiles, FreezingOneOfTwoLikeNamedCompaniesLeavesTheOtherOpen) {
  const std::pair<const StemCase&, const StemCase&> pairs[] = {
      {kStems[5], kStems[6]}, {kStems[7], kStems[8]}, {kStems[4], kStems[11]}};
  for (const auto& [saved, frozen] : pairs) {
    SCOPED_TRACE(saved.company);
    for (const auto* company : {saved.company, frozen.company}) ok_call("initialize_client_database", ledger_args(company));
    auto freeze = ledger_args(frozen.company);
    freeze["frozen"] = true;
    ok_call("freeze_fiscal_ledger", freeze);

    auto save = ledger_args(saved.company);
    save["records"] = json::array({record("INV-1")});
    save["findings"] = json::array();
    EXPECT_EQ(ok_call("save_validated_batch", save).at("rows_written"), 1);
    EXPECT_EQ(ledger_rows(saved.stem), 1);
    EXPECT_EQ(ledger_rows(frozen.stem), 0);
  }
}

std::string repeated(std::string_view unit, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += unit;
  return out;
}

// Names of any length give a ledger that saves, freezes and unfreezes (in WAL
// and then in journal mode) and a draft that saves: a stem over 200 bytes is
// cut to 187 and marked, so every file name, and SQLite's "-journal" beside a
// ledger, fits in 255 bytes. The ledger and report commands take any company
// text, also one that no client may bear.
TEST_F(CompanyFiles, LongNamesGiveWorkingFilesWithinTheFileNameLimit) {
  struct Case {
    const char* what;
    std::string company;
    bool keeps_stem;
  };
  const std::string latin = repeated("Perniagaan Maju ", 19).substr(0, 300);
  const Case cases[] = {
      {"a plain name of 200 characters keeps its stem", std::string(200, 'A'), true},
      {"one of 201", std::string(201, 'A'), false},
      {"a Latin name at the 300-character cap", latin, false},
      {"the same but for its last character", latin.substr(0, 299) + "x", false},
      {"300 characters, 291 Chinese (882 bytes)", "Syarikat " + repeated("\xE9\x99\x88", 291), false},
      {"10,000 characters holding NUL and a line break",
       std::string("Acme\0\nTrading ", 14) + std::string(9'986, 'x'), false},
  };
  std::set<std::string> ledgers;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path ledger = ok_call("initialize_client_database", ledger_args(c.company)).get<std::string>();
    ledgers.insert(ledger.string());
    const auto name = ledger.filename().string();
    const auto stem = name.substr(0, name.size() - std::string_view("_2025.db").size());
    const auto clean = storage::sanitize_file_stem(c.company);
    if (c.keeps_stem) {
      EXPECT_EQ(stem, clean);
    } else {  // the start of the cleaned name, "-" and the 12-digit mark
      EXPECT_EQ(stem.size(), storage::kMaxCompanyStemBytes);
      EXPECT_EQ(stem.substr(0, 188), clean.substr(0, 187) + "-");
    }

    auto save = ledger_args(c.company);
    save["records"] = json::array({record("INV-1")});
    save["findings"] = json::array();
    auto freeze = ledger_args(c.company);
    ok_call("save_validated_batch", save);
    for (const bool frozen : {true, false}) {
      freeze["frozen"] = frozen;
      ok_call("freeze_fiscal_ledger", freeze);
    }
    ok_call("save_validated_batch", save);
    EXPECT_EQ(ledger_rows(stem), 2);

    auto report = ledger_args(c.company);
    report["year"] = "20242025";  // the longest year a draft takes
    report["bytes"] = bytes_json("%PDF-1.4 draft");
    const fs::path draft = ok_call("save_report_pdf", report).get<std::string>();
    EXPECT_EQ(draft.filename(), stem + "-financial-statements-20242025-draft.pdf");
    EXPECT_LE(draft.filename().string().size(), kMaxFileNameBytes);
    EXPECT_TRUE(fs::is_regular_file(draft));
  }
  EXPECT_EQ(ledgers.size(), std::size(cases));
}

}  // namespace
}  // namespace orv::app
