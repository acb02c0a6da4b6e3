// The plain-language reading of a client's figures: the net, cash and
// retained-earnings sentences with the growth percentages, and the ordered
// advisory insights that the company situation screen lists. Pure.
#pragma once

#include <string_view>
#include <vector>

#include "records/review.h"

namespace orv::situation {

// The act that governs a class: "Companies Act 2016", "LLP Act 2012", or for
// any other class "Income Tax Act 1967".
std::string_view governing_act(std::string_view entity_class);

records::SituationFinancials financial_health_texts(const records::FinancialFigures& figures);

// Checklist findings first, then financial health, tax planning, payroll and
// strategy, each only when the figures or items call for it.
std::vector<records::SituationInsight> situation_insights(std::string_view entity_class,
                                                          const std::vector<records::ChecklistItem>& items,
                                                          const records::SituationFinancials& financial);

}  // namespace orv::situation
