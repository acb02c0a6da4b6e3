// Records of the accounts review, the financial situation and the SME
// audit-exemption triage: the requests the accountant's screens send and the
// previews and triage result written back. Money is in sen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "records/engagement.h"
#include "records/field.h"
#include "records/values.h"
#include "records/write.h"

namespace orv::records {

// ---- requests ----

struct YearFigures {
  // Money figures for one financial year, in sen: a revenueCents of 150000 stands for 1500.00. A
  // request holds one set as cy and may hold a second as py.
  std::int64_t revenueCents{};
  std::int64_t totalAssetsCents{};
  std::int64_t pbtCents{};  // negative for a loss
  // Unsigned, so a count below zero cannot be held in the record.
  std::uint32_t employees{};

  // kName and fields() describe the record to the shared reader and writer. Each field pairs a
  // JSON key with the member it fills, so the key string, not the member name, is what travels.
  static constexpr std::string_view kName = "YearFigures";
  static constexpr auto fields() {
    return std::tuple{field("revenueCents", &YearFigures::revenueCents),
                      field("totalAssetsCents", &YearFigures::totalAssetsCents),
                      field("pbtCents", &YearFigures::pbtCents), field("employees", &YearFigures::employees)};
  }
  // Defaulted equality compares every member in turn, so a member added later joins the comparison
  // without further code.
  bool operator==(const YearFigures&) const = default;
};

// Also written, whole, as the evaluation log's input text (to_json_text):
// exactly these nine keys, texts as received, figures as objects.
struct SmeEvaluationRequest {
  std::string companyName;
  std::optional<std::string> regNo;
  std::string fye;         // trimmed and checked by the evaluation, not here
  std::string entityType;  // lower-cased and checked by the evaluation
  bool isDormantCy{};
  bool isDormantPy{};
  bool groupMember{};
  // cy is always a member of the record; py is an optional and may be none, so a request can leave
  // that year's figures out.
  YearFigures cy;
  std::optional<YearFigures> py;

  static constexpr std::string_view kName = "SmeEvaluationRequest";
  static constexpr auto fields() {
    // Nine fields, matching the nine keys the logged input text must hold, so adding or renaming
    // one here changes that log text too.
    return std::tuple{field("companyName", &SmeEvaluationRequest::companyName),
                      // The page's short array form may stop before the registration number.
                      field("regNo", &SmeEvaluationRequest::regNo).none_at_array_end(),
                      field("fye", &SmeEvaluationRequest::fye),
                      field("entityType", &SmeEvaluationRequest::entityType),
                      field("isDormantCy", &SmeEvaluationRequest::isDormantCy),
                      field("isDormantPy", &SmeEvaluationRequest::isDormantPy),
                      field("groupMember", &SmeEvaluationRequest::groupMember),
                      field("cy", &SmeEvaluationRequest::cy),
                      field("py", &SmeEvaluationRequest::py)};
  }
  bool operator==(const SmeEvaluationRequest&) const = default;
};

// Saves the accountant's review for one client: an optional entity override, an optional note and
// per-item status overrides, tagged with the saving user's id.
struct ReviewSaveRequest {
  std::int64_t clientId{};
  std::optional<std::string> entityOverride;  // none or empty: no override
  std::optional<std::string> note;
  TextMap itemOverrides;  // item key -> status word; written back by to_json_text
  std::int64_t userId{};

  static constexpr std::string_view kName = "ReviewSaveRequest";
  static constexpr auto fields() {
    return std::tuple{field("clientId", &ReviewSaveRequest::clientId),
                      field("entityOverride", &ReviewSaveRequest::entityOverride),
                      field("note", &ReviewSaveRequest::note),
                      field("itemOverrides", &ReviewSaveRequest::itemOverrides),
                      field("userId", &ReviewSaveRequest::userId)};
  }
  bool operator==(const ReviewSaveRequest&) const = default;
};

// The eight stored figures of a client's financial situation, all in sen. SaveFiguresRequest
// carries one set, and SituationFinancials repeats the same eight keys in the same order before
// its derived texts.
struct FinancialFigures {
  std::int64_t revenueCents{};
  std::int64_t expensesCents{};
  std::int64_t netCents{};
  std::int64_t cashCents{};
  std::int64_t retainedEarningsCents{};
  std::int64_t lastYearRevenueCents{};
  std::int64_t lastYearExpensesCents{};
  std::int64_t lastYearNetCents{};

  static constexpr std::string_view kName = "FinancialFigures";
  static constexpr auto fields() {
    return std::tuple{field("revenueCents", &FinancialFigures::revenueCents),
                      field("expensesCents", &FinancialFigures::expensesCents),
                      field("netCents", &FinancialFigures::netCents),
                      field("cashCents", &FinancialFigures::cashCents),
                      field("retainedEarningsCents", &FinancialFigures::retainedEarningsCents),
                      field("lastYearRevenueCents", &FinancialFigures::lastYearRevenueCents),
                      field("lastYearExpensesCents", &FinancialFigures::lastYearExpensesCents),
                      field("lastYearNetCents", &FinancialFigures::lastYearNetCents)};
  }
  bool operator==(const FinancialFigures&) const = default;
};

// Saves one FinancialFigures set for clientId. The set nests as an object under the key figures.
struct SaveFiguresRequest {
  std::int64_t clientId{};
  FinancialFigures figures;
  std::int64_t userId{};

  static constexpr std::string_view kName = "SaveFiguresRequest";
  static constexpr auto fields() {
    return std::tuple{field("clientId", &SaveFiguresRequest::clientId),
                      field("figures", &SaveFiguresRequest::figures),
                      field("userId", &SaveFiguresRequest::userId)};
  }
  bool operator==(const SaveFiguresRequest&) const = default;
};

// ---- results ----

struct ChecklistItem {
  // Item keys are also the map keys of ReviewSaveRequest.itemOverrides and
  // AccountsPreview.itemOverrides.
  std::string key;
  std::string label;
  std::string law;
  std::string status;  // "missing", "compliant" or "non_compliant"
  // Every member is a plain string, and the record checks none of them, so it can hold any status
  // text.
  std::string evidence;

  static constexpr std::string_view kName = "ChecklistItem";
  static constexpr auto fields() {
    return std::tuple{field("key", &ChecklistItem::key), field("label", &ChecklistItem::label),
                      field("law", &ChecklistItem::law), field("status", &ChecklistItem::status),
                      field("evidence", &ChecklistItem::evidence)};
  }
  bool operator==(const ChecklistItem&) const = default;
};

// Preview of a client's accounts review: the checklist and its summary, the review state (release,
// override, note, item overrides), the gate flags, and then the client's reports.
struct AccountsPreview {
  Client client;
  // entityClass and entityLabel are plain texts set by whatever builds the preview; the record
  // checks neither.
  std::string entityClass;
  std::string entityLabel;
  bool outOfScope{};
  std::vector<ChecklistItem> items;
  std::string summary;
  // released is a plain boolean while releasedAt is optional. The record keeps no rule between
  // them, so it can hold a release with no time, or a time with released false.
  bool released{};
  std::optional<std::string> releasedAt;
  std::optional<std::string> entityOverride;
  std::optional<std::string> reviewNote;
  // A TextMap, so overrides are held and written in ascending key-byte order, whatever order they
  // arrived in.
  TextMap itemOverrides;
  // Three gate flags written side by side. The record keeps no rule linking them, so whatever
  // builds the preview must set each one.
  bool previewConfirmed{};
  bool complianceValidated{};
  bool releaseAllowed{};
  std::vector<Document> reports;  // newest first

  static constexpr std::string_view kName = "AccountsPreview";
  static constexpr auto fields() {
    return std::tuple{field("client", &AccountsPreview::client),
                      field("entityClass", &AccountsPreview::entityClass),
                      field("entityLabel", &AccountsPreview::entityLabel),
                      field("outOfScope", &AccountsPreview::outOfScope),
                      field("items", &AccountsPreview::items),
                      field("summary", &AccountsPreview::summary),
                      field("released", &AccountsPreview::released),
                      field("releasedAt", &AccountsPreview::releasedAt),
                      field("entityOverride", &AccountsPreview::entityOverride),
                      field("reviewNote", &AccountsPreview::reviewNote),
                      field("itemOverrides", &AccountsPreview::itemOverrides),
                      field("previewConfirmed", &AccountsPreview::previewConfirmed),
                      field("complianceValidated", &AccountsPreview::complianceValidated),
                      field("releaseAllowed", &AccountsPreview::releaseAllowed),
                      field("reports", &AccountsPreview::reports)};
  }
  bool operator==(const AccountsPreview&) const = default;
};

// Financial block of the situation preview: the eight stored figures under the same keys as
// FinancialFigures, then a message, three growth percentages, a cash-flow reading and a note on
// retained earnings.
struct SituationFinancials {
  std::int64_t revenueCents{};
  std::int64_t expensesCents{};
  std::int64_t netCents{};
  std::int64_t cashCents{};
  std::int64_t retainedEarningsCents{};
  std::int64_t lastYearRevenueCents{};
  std::int64_t lastYearExpensesCents{};  // the base of the expense growth; the screen edits it too
  std::int64_t lastYearNetCents{};
  std::string message;
  // Whole percentages as int64. Each is optional, so a growth that is not given is none rather
  // than zero, and a reader can tell zero growth from no figure.
  std::optional<std::int64_t> revenueGrowthPct;
  std::optional<std::int64_t> expenseGrowthPct;
  std::optional<std::int64_t> netGrowthPct;
  std::string cashFlow;  // "positive", "negative" or "unknown"
  std::string cashFlowMessage;
  std::string retainedEarningsNote;

  static constexpr std::string_view kName = "SituationFinancials";
  static constexpr auto fields() {
    return std::tuple{field("revenueCents", &SituationFinancials::revenueCents),
                      field("expensesCents", &SituationFinancials::expensesCents),
                      field("netCents", &SituationFinancials::netCents),
                      field("cashCents", &SituationFinancials::cashCents),
                      field("retainedEarningsCents", &SituationFinancials::retainedEarningsCents),
                      field("lastYearRevenueCents", &SituationFinancials::lastYearRevenueCents),
                      field("lastYearExpensesCents", &SituationFinancials::lastYearExpensesCents),
                      field("lastYearNetCents", &SituationFinancials::lastYearNetCents),
                      field("message", &SituationFinancials::message),
                      field("revenueGrowthPct", &SituationFinancials::revenueGrowthPct),
                      field("expenseGrowthPct", &SituationFinancials::expenseGrowthPct),
                      field("netGrowthPct", &SituationFinancials::netGrowthPct),
                      field("cashFlow", &SituationFinancials::cashFlow),
                      field("cashFlowMessage", &SituationFinancials::cashFlowMessage),
                      field("retainedEarningsNote", &SituationFinancials::retainedEarningsNote)};
  }
  bool operator==(const SituationFinancials&) const = default;
};

// One note on the situation screen; SituationPreview.notes holds them as a list.
struct SituationInsight {
  std::string category;
  std::string severity;  // "critical", "warning" or "info"
  // title and body are free texts. severity should carry one of the words noted on it, but the
  // record itself takes any string.
  std::string title;
  std::string body;

  static constexpr std::string_view kName = "SituationInsight";
  static constexpr auto fields() {
    return std::tuple{field("category", &SituationInsight::category),
                      field("severity", &SituationInsight::severity), field("title", &SituationInsight::title),
                      field("body", &SituationInsight::body)};
  }
  bool operator==(const SituationInsight&) const = default;
};

// Its review fields hold the client's AccountsPreview values, in an order of
// its own (`released` last).
struct SituationPreview {
  Client client;
  std::string entityClass;
  std::string entityLabel;
  bool outOfScope{};
  std::vector<ChecklistItem> items;
  std::string summary;
  // Nested object under the key financial, holding every member of SituationFinancials.
  SituationFinancials financial;
  std::vector<SituationInsight> notes;
  bool previewConfirmed{};
  bool complianceValidated{};
  bool releaseAllowed{};
  // released sits last here but seventh in AccountsPreview, so the two previews write their shared
  // keys in different orders.
  bool released{};

  static constexpr std::string_view kName = "SituationPreview";
  static constexpr auto fields() {
    return std::tuple{field("client", &SituationPreview::client),
                      field("entityClass", &SituationPreview::entityClass),
                      field("entityLabel", &SituationPreview::entityLabel),
                      field("outOfScope", &SituationPreview::outOfScope),
                      field("items", &SituationPreview::items),
                      field("summary", &SituationPreview::summary),
                      field("financial", &SituationPreview::financial),
                      field("notes", &SituationPreview::notes),
                      field("previewConfirmed", &SituationPreview::previewConfirmed),
                      field("complianceValidated", &SituationPreview::complianceValidated),
                      field("releaseAllowed", &SituationPreview::releaseAllowed),
                      field("released", &SituationPreview::released)};
  }
  bool operator==(const SituationPreview&) const = default;
};

// The three yes/no results of the triage, written as a nested object under pillars.
struct SmePillars {
  bool dormant{};
  bool lowVolume{};
  bool smallSme{};

  static constexpr std::string_view kName = "SmePillars";
  static constexpr auto fields() {
    return std::tuple{field("dormant", &SmePillars::dormant), field("lowVolume", &SmePillars::lowVolume),
                      field("smallSme", &SmePillars::smallSme)};
  }
  bool operator==(const SmePillars&) const = default;
};

// Materiality amounts in sen: the base figure, the performance figure and the de minimis
// threshold, each a whole int64.
struct Materiality {
  std::int64_t baseCents{};
  std::int64_t performanceCents{};
  std::int64_t deMinimisCents{};

  static constexpr std::string_view kName = "Materiality";
  static constexpr auto fields() {
    return std::tuple{field("baseCents", &Materiality::baseCents),
                      field("performanceCents", &Materiality::performanceCents),
                      field("deMinimisCents", &Materiality::deMinimisCents)};
  }
  bool operator==(const Materiality&) const = default;
};

// Triage result: the chosen route as a code and a label, the three pillars, materiality when
// present, the basis texts and the year.
struct SmeEvaluationResult {
  std::string route;
  std::string routeLabel;
  SmePillars pillars;
  std::optional<Materiality> materiality;  // only on the full statutory audit route
  // Basis texts, written as a JSON array in the order the vector holds them.
  std::vector<std::string> basis;
  std::string fye;  // the four digits of the year

  static constexpr std::string_view kName = "SmeEvaluationResult";
  static constexpr auto fields() {
    return std::tuple{field("route", &SmeEvaluationResult::route),
                      field("routeLabel", &SmeEvaluationResult::routeLabel),
                      field("pillars", &SmeEvaluationResult::pillars),
                      field("materiality", &SmeEvaluationResult::materiality),
                      field("basis", &SmeEvaluationResult::basis), field("fye", &SmeEvaluationResult::fye)};
  }
  bool operator==(const SmeEvaluationResult&) const = default;
};

// Named entry points for the two preview writers. Each returns to_json_text of the whole record,
// so a key or order change in fields() shows up here.
inline std::string write_accounts_preview(const AccountsPreview& p) { return to_json_text(p); }
inline std::string write_situation_preview(const SituationPreview& p) { return to_json_text(p); }

}  // namespace orv::records
