// Records of the company-secretarial commands: the filing and governance
// requests, and the filings, governance entries, deadlines and compliance
// status written back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "records/field.h"
#include "records/values.h"

namespace orv::records {

// ---- requests ----

struct FilingSaveRequest {
  std::optional<std::int64_t> id;  // none: a new filing
  std::int64_t clientId{};
  // filingType and status are free strings; the record does not check their words.
  std::string filingType;
  std::string status;
  JsonValue payload;  // required; null is a value here, not none
  // Optional id of the submitting user; none leaves the submitter unset.
  std::optional<std::int64_t> submittedBy;

  static constexpr std::string_view kName = "FilingSaveRequest";
  static constexpr auto fields() {
    return std::tuple{field("id", &FilingSaveRequest::id),
                      field("clientId", &FilingSaveRequest::clientId),
                      field("filingType", &FilingSaveRequest::filingType),
                      field("status", &FilingSaveRequest::status),
                      field("payload", &FilingSaveRequest::payload),
                      field("submittedBy", &FilingSaveRequest::submittedBy)};
  }
  // Defaulted equality includes payload, comparing the JSON values in full.
  bool operator==(const FilingSaveRequest&) const = default;
};

// Adds one governance entry for clientId. title is required; detail and effectiveDate are optional
// texts, and updatedBy is an optional user id.
struct GovernanceAddRequest {
  std::int64_t clientId{};
  std::string recordType;
  std::string title;  // trimmed and checked by the operation
  std::optional<std::string> detail;
  // Held as text, not a date type, so its form is whatever the sender gives.
  std::optional<std::string> effectiveDate;
  std::optional<std::int64_t> updatedBy;

  static constexpr std::string_view kName = "GovernanceAddRequest";
  static constexpr auto fields() {
    return std::tuple{field("clientId", &GovernanceAddRequest::clientId),
                      field("recordType", &GovernanceAddRequest::recordType),
                      field("title", &GovernanceAddRequest::title),
                      field("detail", &GovernanceAddRequest::detail),
                      field("effectiveDate", &GovernanceAddRequest::effectiveDate),
                      field("updatedBy", &GovernanceAddRequest::updatedBy)};
  }
  bool operator==(const GovernanceAddRequest&) const = default;
};

// ---- results ----

struct Filing {
  // A stored filing as written back: ids, type and status, the payload, the submission and
  // confirmation markers, and the creation time.
  std::int64_t id{};
  std::int64_t clientId{};
  std::string filingType;
  std::string status;
  // Defaults to an empty object, unlike a default JsonValue, which is null. A Filing built without
  // a payload therefore writes {}.
  JsonValue payload = JsonValue::object();  // written with keys sorted at every depth
  std::optional<std::int64_t> submittedBy;
  // submittedAt and confirmedAt are optional texts, none until set; createdAt is a plain string
  // and is always written.
  std::optional<std::string> submittedAt;
  std::optional<std::string> confirmedAt;
  std::string createdAt;

  static constexpr std::string_view kName = "Filing";
  static constexpr auto fields() {
    return std::tuple{field("id", &Filing::id),
                      field("clientId", &Filing::clientId),
                      field("filingType", &Filing::filingType),
                      field("status", &Filing::status),
                      field("payload", &Filing::payload),
                      field("submittedBy", &Filing::submittedBy),
                      field("submittedAt", &Filing::submittedAt),
                      field("confirmedAt", &Filing::confirmedAt),
                      field("createdAt", &Filing::createdAt)};
  }
  bool operator==(const Filing&) const = default;
};

// A stored governance entry: the fields of GovernanceAddRequest plus the row id and the creation
// and update times.
struct GovernanceRecord {
  std::int64_t id{};
  std::int64_t clientId{};
  std::string recordType;
  std::string title;
  std::optional<std::string> detail;
  std::optional<std::string> effectiveDate;
  std::optional<std::int64_t> updatedBy;
  std::string createdAt;
  std::string updatedAt;

  static constexpr std::string_view kName = "GovernanceRecord";
  static constexpr auto fields() {
    return std::tuple{field("id", &GovernanceRecord::id),
                      field("clientId", &GovernanceRecord::clientId),
                      field("recordType", &GovernanceRecord::recordType),
                      field("title", &GovernanceRecord::title),
                      field("detail", &GovernanceRecord::detail),
                      field("effectiveDate", &GovernanceRecord::effectiveDate),
                      field("updatedBy", &GovernanceRecord::updatedBy),
                      field("createdAt", &GovernanceRecord::createdAt),
                      field("updatedAt", &GovernanceRecord::updatedAt)};
  }
  bool operator==(const GovernanceRecord&) const = default;
};

// One filing deadline of a client, with its due date held as text.
struct FilingDeadline {
  std::int64_t id{};
  std::int64_t clientId{};
  std::string filingType;
  std::string dueDate;
  std::string status;  // "done", "overdue", "upcoming" or "pending", computed on read
  std::string createdAt;

  static constexpr std::string_view kName = "FilingDeadline";
  static constexpr auto fields() {
    return std::tuple{field("id", &FilingDeadline::id),
                      field("clientId", &FilingDeadline::clientId),
                      field("filingType", &FilingDeadline::filingType),
                      field("dueDate", &FilingDeadline::dueDate),
                      field("status", &FilingDeadline::status),
                      field("createdAt", &FilingDeadline::createdAt)};
  }
  bool operator==(const FilingDeadline&) const = default;
};

// Written as the array [deadlines, overdue count, upcoming count].
struct DeadlineList {
  std::vector<FilingDeadline> deadlines;  // earliest due date first
  // Counts carried beside the list. The record does not derive them from deadlines, so a builder
  // must keep them in step. Written form example: [[{...}],2,1].
  std::int64_t overdue{};
  std::int64_t upcoming{};

  static constexpr std::string_view kName = "DeadlineList";
  // kAsArray switches the writer to the positional form, so the tuple order in fields() is the
  // element order, and reordering it changes the output.
  static constexpr bool kAsArray = true;
  static constexpr auto fields() {
    return std::tuple{field("deadlines", &DeadlineList::deadlines), field("overdue", &DeadlineList::overdue),
                      field("upcoming", &DeadlineList::upcoming)};
  }
  bool operator==(const DeadlineList&) const = default;
};

// Per-client compliance summary: identity, optional entityType and fye, document and sign-off
// counts, completeness with its missing list, release and readiness flags, and deadline counts.
struct ClientComplianceStatus {
  std::int64_t clientId{};
  // name is required text, while entityType and fye are optional and may be none.
  std::string name;
  std::optional<std::string> entityType;
  std::optional<std::string> fye;
  std::int64_t documents{};
  std::int64_t signOffs{};
  bool complete{};
  // Written in vector order. complete is a separate flag, not derived here from whether this list
  // is empty.
  std::vector<std::string> missing;
  bool released{};
  bool readyForAudit{};
  bool readyForFiling{};
  // Named like the DeadlineList counts, but here they are plain object members rather than array
  // elements.
  std::int64_t overdue{};
  std::int64_t upcoming{};

  static constexpr std::string_view kName = "ClientComplianceStatus";
  static constexpr auto fields() {
    return std::tuple{field("clientId", &ClientComplianceStatus::clientId),
                      field("name", &ClientComplianceStatus::name),
                      field("entityType", &ClientComplianceStatus::entityType),
                      field("fye", &ClientComplianceStatus::fye),
                      field("documents", &ClientComplianceStatus::documents),
                      field("signOffs", &ClientComplianceStatus::signOffs),
                      field("complete", &ClientComplianceStatus::complete),
                      field("missing", &ClientComplianceStatus::missing),
                      field("released", &ClientComplianceStatus::released),
                      field("readyForAudit", &ClientComplianceStatus::readyForAudit),
                      field("readyForFiling", &ClientComplianceStatus::readyForFiling),
                      field("overdue", &ClientComplianceStatus::overdue),
                      field("upcoming", &ClientComplianceStatus::upcoming)};
  }
  bool operator==(const ClientComplianceStatus&) const = default;
};

}  // namespace orv::records
