// Ledgers and draft reports are named by a company's name as text. When that
// name is a registered client's (trimmed, letter case aside, or leading to
// the same file), only staff of the client's firm reach the file; any other
// name stays open to the roles of the command. A refused call writes nothing.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/dispatcher.h"
#include "core/text.h"
#include "modules/report/file_names.h"
#include "modules/storage/file_stem.h"
#include "support/dispatch_call.h"
#include "support/practice.h"
#include "support/temp_dir.h"

namespace orv::app {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::err;

const std::string kPdf = "%PDF-1.7\n%%EOF\n";

json pdf_bytes() {
  auto array = json::array();
  for (const char c : kPdf) array.push_back(static_cast<unsigned char>(c));
  return array;
}

std::string outside(std::int64_t id) { return "client #" + std::to_string(id) + " is outside your firms"; }

// Firm Gamma is the third firm: none of the accountant's (Alpha, Beta) nor the
// auditor's (Beta).
class CompanyScope : public ::testing::Test {
 public:
  CompanyScope() {
    alpha_trading = new_client(practice.alpha, "Alpha Trading");
    omega = new_client(practice.gamma, "Omega Bank Sdn Bhd");
    chen = new_client(practice.gamma, "陈氏贸易有限公司");
    gamma_trading = new_client(practice.gamma, "Gamma_Trading");  // stem Gamma_Trading-d0cbec3bec1b
    gamma_long = new_client(practice.gamma, kLongName);           // at the cap: a shortened stem
  }

  // 300 characters; another name with the same start but a different end.
  static inline const std::string kLongName = "Gamma " + std::string(294, 'x');
  static inline const std::string kLongNameVariant = "Gamma " + std::string(293, 'x') + "y";

  std::int64_t new_client(std::int64_t firm, const std::string& name) { return test::make_client(dispatcher, firm, name); }

  // Every command that touches a company's ledger or draft report.
  std::vector<std::pair<std::string, json>> commands(const std::string& company) {
    const json ledger = {{"company", company}, {"year", "2025"}};
    auto save = ledger;
    save["records"] = json::array();
    save["findings"] = json::array();
    auto freeze = ledger, unfreeze = ledger;
    freeze["frozen"] = true;
    unfreeze["frozen"] = false;
    // Unfrozen last, so the next caller finds the ledger open.
    return {{"initialize_client_database", ledger},
            {"save_validated_batch", save},
            {"freeze_fiscal_ledger", freeze},
            {"freeze_fiscal_ledger", unfreeze},
            {"save_report_pdf", {{"company", company}, {"year", "2025"}, {"bytes", pdf_bytes()}}}};
  }

  bool is_report(const std::string& command) const { return command == "save_report_pdf"; }

  // The files of the commands' folders, to see that a refusal wrote nothing.
  std::vector<fs::path> written() const {
    std::vector<fs::path> files;
    for (const char* folder : {"ledgers", "reports"}) {
      if (!fs::exists(sandbox.root() / folder)) continue;
      for (const auto& entry : fs::directory_iterator(sandbox.root() / folder)) files.push_back(entry.path());
    }
    return files;
  }

  Answer run(const std::string& command, const json& body) { return test::call(dispatcher, command, body.dump()); }

  test::DataSandbox sandbox;
  Dispatcher dispatcher{Services{}};
  test::Practice practice = test::make_practice(dispatcher);
  std::int64_t alpha_trading = 0, omega = 0, chen = 0, gamma_trading = 0, gamma_long = 0;
};

TEST_F(CompanyScope, AnotherFirmsClientIsRefusedHoweverItIsWritten) {
  struct Case {
    const char* role;
    std::string company;
    std::int64_t CompanyScope::*refused_for;  // nullptr: the call runs
  };
  const std::vector<Case> cases = {
      {"accountant", "Omega Bank Sdn Bhd", &CompanyScope::omega},
      {"accountant", "  omega BANK sdn bhd ", &CompanyScope::omega},
      {"auditor", "Alpha Trading", &CompanyScope::alpha_trading},
      {"auditor", "ALPHA TRADING", &CompanyScope::alpha_trading},
      {"auditor", "Omega Bank Sdn Bhd", &CompanyScope::omega},
      {"accountant", ascii_lower(kLongName), &CompanyScope::gamma_long},
  };
  for (const auto& c : cases) {
    test::sign_in_as(dispatcher, c.role);
    for (const auto& [command, body] : commands(c.company)) {
      SCOPED_TRACE(std::string(c.role) + " " + command + " " + c.company);
      EXPECT_EQ(run(command, body), err(outside(this->*c.refused_for)));
    }
  }
  EXPECT_TRUE(written().empty());
}

TEST_F(CompanyScope, OwnFirmsClientsAndUnregisteredNamesStayOpen) {
  struct Case {
    const char* role;
    std::string company;
  };
  const Case cases[] = {
      {"accountant", "Alpha Trading"},       // its home firm's client
      {"accountant", "Unregistered Co"},     // no registered client
      {"auditor", "Unregistered Co"},
      {"admin", "Omega Bank Sdn Bhd"},       // an admin reaches every firm
      {"admin", "陈氏贸易有限公司"},
      // Plain names that look like another firm's client's stem lead to files
      // of their own: a stem ending like a mark, a long name's shortened stem.
      {"accountant", "Gamma Trading-d0cbec3bec1b"},
      {"accountant", "Gamma Trading-D0CBEC3BEC1B"},
      {"accountant", kLongNameVariant},
  };
  for (const auto& c : cases) {
    test::sign_in_as(dispatcher, c.role);
    for (const auto& [command, body] : commands(c.company)) {
      SCOPED_TRACE(std::string(c.role) + " " + command + " " + c.company);
      const auto answer = run(command, body);
      EXPECT_TRUE(answer.ok) << answer.json;
    }
  }
  // The secretary saves no ledger but may save a draft report for its firm.
  test::sign_in_as(dispatcher, "secretary");
  EXPECT_TRUE(run("save_report_pdf", commands("Alpha Trading").back().second).ok);
  EXPECT_EQ(run("save_report_pdf", commands("Omega Bank Sdn Bhd").back().second), err(outside(omega)));
}

// A name that leads to the same file as another firm's client reaches that
// client's ledger or report, so it is refused like the client's own name.
TEST_F(CompanyScope, ANameSharingTheFileWithAnotherFirmsClientIsRefused) {
  const auto same_ledger = [](const std::string& a, const std::string& b) {
    return ascii_lower(storage::company_file_stem(a)) == ascii_lower(storage::company_file_stem(b));
  };
  const auto same_report = [](const std::string& a, const std::string& b) {
    return ascii_lower(report::draft_report_file_name(a, "2025")) ==
           ascii_lower(report::draft_report_file_name(b, "2025"));
  };
  test::sign_in_as(dispatcher, "accountant");
  for (const std::string company : {"林氏贸易", "Omega_Bank_Sdn_Bhd", "OmegaBankSdnBhd"}) {
    for (const auto& [command, body] : commands(company)) {
      SCOPED_TRACE(command + " " + company);
      std::optional<std::int64_t> shared;
      for (auto [id, name] : {std::pair{omega, "Omega Bank Sdn Bhd"}, std::pair{chen, "陈氏贸易有限公司"}}) {
        if (is_report(command) ? same_report(company, name) : same_ledger(company, name)) shared = id;
      }
      const auto answer = run(command, body);
      if (shared) {
        EXPECT_EQ(answer, err(outside(*shared)));
      } else {
        EXPECT_TRUE(answer.ok) << answer.json;
      }
    }
  }
}

// Clients of two firms may share a name, and then a ledger file: the caller
// must reach both.
TEST_F(CompanyScope, ANameOfClientsInTwoFirmsNeedsBoth) {
  new_client(practice.alpha, "Sinar Harapan");
  const auto in_gamma = new_client(practice.gamma, "Sinar Harapan");
  test::sign_in_as(dispatcher, "accountant");
  for (const auto& [command, body] : commands("Sinar Harapan")) {
    SCOPED_TRACE(command);
    EXPECT_EQ(run(command, body), err(outside(in_gamma)));
  }
}

TEST_F(CompanyScope, AClientUserSavesNoDraftReport) {
  test::sign_in_as(dispatcher, "client");
  EXPECT_EQ(run("save_report_pdf", commands("Unregistered Co").back().second),
            err("the client role may not use save_report_pdf"));
  dispatcher.sign_out();
  EXPECT_EQ(run("save_report_pdf", commands("Unregistered Co").back().second), err("sign in first"));
  EXPECT_TRUE(written().empty());
}

// An unfreeze by another firm's staff leaves the auditor's freeze in place.
TEST_F(CompanyScope, AFrozenLedgerStaysFrozenForAnotherFirm) {
  test::sign_in_as(dispatcher, "admin");
  ASSERT_TRUE(run("initialize_client_database", {{"company", "Omega Bank Sdn Bhd"}, {"year", "2025"}}).ok);
  ASSERT_TRUE(run("freeze_fiscal_ledger", {{"company", "Omega Bank Sdn Bhd"}, {"year", "2025"}, {"frozen", true}}).ok);
  test::sign_in_as(dispatcher, "accountant");
  EXPECT_EQ(run("freeze_fiscal_ledger", {{"company", "omega bank sdn bhd"}, {"year", "2025"}, {"frozen", false}}),
            err(outside(omega)));
  test::sign_in_as(dispatcher, "admin");
  const auto save = run("save_validated_batch", {{"company", "Omega Bank Sdn Bhd"}, {"year", "2025"},
                                                 {"records", json::array()}, {"findings", json::array()}});
  ASSERT_FALSE(save.ok);
  EXPECT_NE(save.json.find("ledger is frozen for auditor review"), std::string::npos) << save.json;
}

}  // namespace
}  // namespace orv::app
