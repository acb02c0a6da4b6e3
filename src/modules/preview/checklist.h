// The statutory checklist: which items an entity class must have on file,
// each with the law that requires it, and each item's status from the
// client's intake documents and filing deadlines.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "records/engagement.h"
#include "records/review.h"
#include "records/secretarial.h"

namespace orv::preview {

inline constexpr std::string_view kItemMissing = "missing";
inline constexpr std::string_view kItemCompliant = "compliant";
inline constexpr std::string_view kItemNonCompliant = "non_compliant";

struct StatutoryItem {
  std::string_view key;
  std::string_view label;
  std::string_view law;
  std::vector<std::string_view> evidence_types;  // intake document types; one on file is enough
  std::optional<std::string_view> linked_filing;  // its overdue deadline makes the item non-compliant
};

// The items of a class in checklist order: sdn_bhd and plt have their own,
// public_listed none, every other class the four items of a private entity.
std::span<const StatutoryItem> statutory_items(std::string_view entity_class);

// Each item of the class with its status: missing when no document of an
// evidence type is counted in the intake report, non_compliant when one is
// but the deadline of its linked filing is overdue, else compliant.
std::vector<records::ChecklistItem> statutory_checklist(std::string_view entity_class,
                                                        const records::CompletenessReport& intake,
                                                        const std::vector<records::FilingDeadline>& deadlines);

}  // namespace orv::preview
