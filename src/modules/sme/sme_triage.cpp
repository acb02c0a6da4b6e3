/*
 * Decides the audit route for one SME request and logs it. evaluate_sme_exemption first checks the
 * entity type, the FYE and the signs of the figures. decide then picks a route from the entity,
 * the dormancy flags, the group flag and two threshold pillars tested over both years. Only the
 * full-audit route gets planning materiality. The result is returned only after log_sme_evaluation
 * has written it, so a failed log write fails the whole call.
 */
#include "modules/sme/sme_triage.h"

#include <array>

#include "core/int128.h"
#include "core/text.h"
#include "modules/sme/evaluation_log.h"

namespace orv::sme {
namespace {

using records::Materiality;
using records::SmeEvaluationRequest;
using records::SmeEvaluationResult;
using records::SmePillars;
using records::YearFigures;

// Sen, and a head count for staff.
constexpr std::int64_t kLowVolumeRevenue = 10'000'000;     // RM100,000
constexpr std::int64_t kLowVolumeAssets = 10'000'000;      // RM100,000
constexpr std::int64_t kSmallRevenue = 2'000'000'000;      // RM20M
constexpr std::int64_t kSmallAssets = 1'000'000'000;       // RM10M
constexpr std::uint32_t kSmallEmployees = 50;

constexpr std::array<std::string_view, 4> kEntityKeys = {"sdn_bhd", "plt", "sole_proprietorship", "partnership"};

constexpr std::string_view kNotCompanyBasis =
    "Partnerships, sole proprietorships and LLPs (PLT) are not companies under the Companies Act 2016 and are not "
    "subject to the statutory audit requirement.";
constexpr std::string_view kDormantBasis =
    "Audit-exempt as a dormant company: dormant in both the current and immediately preceding financial year "
    "(s.267 Companies Act 2016).";
constexpr std::string_view kSmallCompanyBasis =
    "Audit-exempt as a small company: meets the s.2 2-of-3 test (revenue <= RM20M, total assets <= RM10M, "
    "employees <= 50) and revenue AND total assets do not exceed RM100,000 for the current and immediately "
    "preceding FY (s.267 Companies Act 2016, SSM Practice Directive No. 3/2017 (Amended 2019)).";
constexpr std::string_view kGroupMemberBasis =
    "Not exempt: the company is part of a group that includes a non-small company or is controlled by a foreign "
    "company, so it is not a 'small company' under s.2 Companies Act 2016.";
constexpr std::string_view kAboveLowVolumeBasis =
    "Not exempt: small company but revenue or total assets exceed RM100,000 for a comparative year (SSM Practice "
    "Directive No. 3/2017 (Amended 2019)).";
constexpr std::string_view kNotSmallBasis =
    "Not exempt: fails the s.2 small-company 2-of-3 test (revenue <= RM20M, total assets <= RM10M, employees <= 50) "
    "for the current and immediately preceding FY.";
constexpr std::string_view kFullAuditBasis =
    "Falling through to a full statutory audit under s.266 Companies Act 2016.";

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// Both figures must be at or under the limit; a revenue of exactly 10,000,000 sen still counts as
// low volume.
bool low_volume(const YearFigures& y) {
  return y.revenueCents <= kLowVolumeRevenue && y.totalAssetsCents <= kLowVolumeAssets;
}

// Two of the three limits are enough: revenue of 2,500,000,000 sen (over), assets of 500,000,000
// and 40 staff meet two, so the year counts as small.
bool small_company(const YearFigures& y) {
  const int met = (y.revenueCents <= kSmallRevenue ? 1 : 0) + (y.totalAssetsCents <= kSmallAssets ? 1 : 0) +
                  (y.employees <= kSmallEmployees ? 1 : 0);
  return met >= 2;
}

// Both years must pass when the preceding year is given.
template <class Test>
bool holds_for_both(const SmeEvaluationRequest& r, Test test) {
  return test(r.cy) && (!r.py || test(*r.py));
}

// Revenue is checked before total assets, so a year with both negative reports only revenue.
std::optional<SmeTriageError> negative_figure(const YearFigures& y) {
  if (y.revenueCents < 0) return SmeTriageError{SmeTriageError::Kind::Negative, "revenue"};
  if (y.totalAssetsCents < 0) return SmeTriageError{SmeTriageError::Kind::Negative, "total assets"};
  return std::nullopt;
}

// fye and materiality keep their defaults for the caller to set.
SmeEvaluationResult route_of(std::string_view route, std::string_view label, SmePillars pillars,
                             std::vector<std::string> basis) {
  SmeEvaluationResult result;
  result.route = route;
  result.routeLabel = label;
  result.pillars = pillars;
  result.basis = std::move(basis);
  return result;
}

SmeEvaluationResult decide(const SmeEvaluationRequest& r, std::string_view entity) {
  // Any accepted entity other than sdn_bhd goes straight to management accounts with empty
  // pillars, so its figures play no part.
  if (entity != "sdn_bhd") {
    return route_of("unaudited_management_accounts", "Unaudited Management Accounts", {},
                    {std::string(kNotCompanyBasis)});
  }
  // Dormancy needs both year flags; the preceding-year flag counts even when no preceding-year
  // figures are given.
  const bool dormant = r.isDormantCy && r.isDormantPy;
  const SmePillars pillars{dormant, holds_for_both(r, low_volume), holds_for_both(r, small_company)};
  // Dormancy is tested before the group flag, so a dormant group member is still exempt.
  if (dormant) return route_of("audit_exempt_dormant", "Audit Exempt (Dormant)", pillars, {std::string(kDormantBasis)});
  if (!r.groupMember && pillars.lowVolume && pillars.smallSme) {
    return route_of("audit_exempt_small_company", "Audit Exempt (Small Company)", pillars,
                    {std::string(kSmallCompanyBasis)});
  }
  // A group member gets the group reason even when both pillars pass; otherwise a small company
  // that fails low volume gets that reason, and every other company gets the not-small one.
  const std::string_view reason = r.groupMember       ? kGroupMemberBasis
                                  : pillars.smallSme ? kAboveLowVolumeBasis
                                                     : kNotSmallBasis;
  auto result = route_of("full_statutory_audit", "Full Statutory Audit", pillars,
                         {std::string(reason), std::string(kFullAuditBasis)});
  // Only this route sets materiality, so exempt and non-company results carry none.
  result.materiality = planning_materiality(r.cy);
  return result;
}

}  // namespace

// The text is trimmed first, so " 2023-06-30 " gives "2023"; the error detail keeps the text as it
// was sent.
Result<std::string, SmeTriageError> fye_year(std::string_view fye) {
  const auto text = trim(fye);
  const auto digits_at = [&](std::size_t from, std::size_t count) {
    for (std::size_t i = from; i < from + count; ++i) {
      if (!is_ascii_digit(text[i])) return false;
    }
    return true;
  };
  // The size test runs first, so digits_at never reads past the text; "2023-6-30" fails on its
  // length alone.
  const bool year_only = text.size() == 4 && digits_at(0, 4);
  const bool full_date = text.size() == 10 && digits_at(0, 4) && text[4] == '-' && digits_at(5, 2) &&
                         text[7] == '-' && digits_at(8, 2);
  if (!year_only && !full_date) return unexpected(SmeTriageError{SmeTriageError::Kind::InvalidFye, std::string(fye)});
  return std::string(text.substr(0, 4));
}

Materiality planning_materiality(const YearFigures& current) {
  // A positive profit before tax makes the basis five times that profit, else revenue: a profit of
  // 1,000,000 sen gives basis 5,000,000, base 50,000, performance 37,500 and de minimis 2,500.
  const Int128 basis = current.pbtCents > 0 ? Int128{current.pbtCents} * 5 : Int128{current.revenueCents};
  // |basis| <= 5 * 2^63, so every quotient below fits back into 64 bits.
  const Int128 base = basis / 100;
  return Materiality{static_cast<std::int64_t>(base), static_cast<std::int64_t>(base * 75 / 100),
                     static_cast<std::int64_t>(basis / 2000)};
}

Result<SmeEvaluationResult, SmeTriageError> evaluate_sme_exemption(const SmeEvaluationRequest& request) {
  // Only letter case is folded; the text is not trimmed, so " plt" is rejected.
  const std::string entity = ascii_lower(request.entityType);
  if (std::ranges::find(kEntityKeys, entity) == kEntityKeys.end()) {
    return unexpected(SmeTriageError{SmeTriageError::Kind::UnsupportedEntityType, entity});
  }
  // The checks run in a fixed order (entity, FYE, current figures, then preceding figures) and the
  // first failure is returned.
  auto year = fye_year(request.fye);
  if (!year) return unexpected(year.error());
  if (auto negative = negative_figure(request.cy)) return unexpected(*negative);
  if (request.py) {
    if (auto negative = negative_figure(*request.py)) return unexpected(*negative);
  }

  auto result = decide(request, entity);
  result.fye = *year;
  if (auto logged = log_sme_evaluation(request, result.fye, result.route, result.pillars, result.materiality);
      !logged) {
    return unexpected(logged.error());
  }
  return result;
}

}  // namespace orv::sme
