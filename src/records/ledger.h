// Records of one ledger batch, the only family with snake_case keys: the
// company profile, ledger transactions and findings that the page sends, and
// the check, save and freeze answers written back. Money is in sen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "records/field.h"
#include "records/read.h"
#include "records/write.h"

namespace orv::records {

// Read only (argument `profile`).
struct ClientProfile {
  // With no optional member, every key is required in the object form; when several are absent the
  // error names the first in declared order, so a profile lacking both entity_type and fye_date
  // fails on entity_type.
  std::string company_name;
  std::string entity_type;
  // Whole numbers only: 1250.5 is a type error expecting "i64", and numbers beyond the signed
  // 64-bit range fail the same way, having been parsed as floats.
  std::int64_t annual_turnover_cents{};
  std::int64_t total_assets_cents{};
  std::int64_t employee_count{};
  // Read as text unchanged; no date format is checked here.
  std::string fye_date;

  static constexpr std::string_view kName = "ClientProfile";
  // Field order also fixes the array form: a six-element array reads positionally, while a
  // five-element one fails with length 5 against "struct ClientProfile with 6 elements".
  static constexpr auto fields() {
    return std::tuple{field("company_name", &ClientProfile::company_name),
                      field("entity_type", &ClientProfile::entity_type),
                      field("annual_turnover_cents", &ClientProfile::annual_turnover_cents),
                      field("total_assets_cents", &ClientProfile::total_assets_cents),
                      field("employee_count", &ClientProfile::employee_count),
                      field("fye_date", &ClientProfile::fye_date)};
  }
  bool operator==(const ClientProfile&) const = default;
};

// One ledger transaction; read (argument `records`) and written back.
struct RawRecord {
  std::string invoice_num;
  std::string voucher_ref;
  std::string invoice_date;
  std::string entry_date;
  // Signed, so a negative amount reads as is; a fraction fails as a type error.
  std::int64_t amount_cents{};
  std::string tax_code;
  // In the object form this key may be absent or null, both leaving none; in the array form its
  // element must still be there, since neither optional field uses none_at_array_end.
  std::optional<std::string> lhdn_uuid;
  std::optional<std::string> sst_registration;
  std::string coa_account_code;
  std::string narration;

  static constexpr std::string_view kName = "RawRecord";
  static constexpr auto fields() {
    // Ten fields, so the array form needs exactly ten elements: with seven, sst_registration at
    // position 7 fails with length 7, and with eleven the reading fails on the extra element after
    // every field has been read.
    return std::tuple{field("invoice_num", &RawRecord::invoice_num),
                      field("voucher_ref", &RawRecord::voucher_ref),
                      field("invoice_date", &RawRecord::invoice_date),
                      field("entry_date", &RawRecord::entry_date),
                      field("amount_cents", &RawRecord::amount_cents),
                      field("tax_code", &RawRecord::tax_code),
                      field("lhdn_uuid", &RawRecord::lhdn_uuid),
                      field("sst_registration", &RawRecord::sst_registration),
                      field("coa_account_code", &RawRecord::coa_account_code),
                      field("narration", &RawRecord::narration)};
  }
  bool operator==(const RawRecord&) const = default;
};

// One finding of the batch check; read (argument `findings`) and written.
struct MissingFieldReport {
  // Unsigned: -1 is a value error expecting "usize", not a type error.
  std::uint64_t row_index{};
  std::string invoice_num;
  std::string missing_field_name;
  std::string compliance_reason;
  std::string severity;  // "Critical" or "Warning"; the ledger store checks it

  static constexpr std::string_view kName = "MissingFieldReport";
  static constexpr auto fields() {
    return std::tuple{field("row_index", &MissingFieldReport::row_index),
                      field("invoice_num", &MissingFieldReport::invoice_num),
                      field("missing_field_name", &MissingFieldReport::missing_field_name),
                      field("compliance_reason", &MissingFieldReport::compliance_reason),
                      field("severity", &MissingFieldReport::severity)};
  }
  bool operator==(const MissingFieldReport&) const = default;
};

struct BatchValidationReport {
  std::string company_name;
  std::uint64_t total_rows{};
  // Each element reads as a RawRecord; the first bad element ends the whole report's reading with
  // that element's own text.
  std::vector<RawRecord> records;
  std::vector<MissingFieldReport> missing_fields;
  bool can_proceed{};

  static constexpr std::string_view kName = "BatchValidationReport";
  static constexpr auto fields() {
    return std::tuple{field("company_name", &BatchValidationReport::company_name),
                      field("total_rows", &BatchValidationReport::total_rows),
                      field("records", &BatchValidationReport::records),
                      field("missing_fields", &BatchValidationReport::missing_fields),
                      field("can_proceed", &BatchValidationReport::can_proceed)};
  }
  // Compares every member, the two vectors element by element through the records' own defaulted
  // comparisons.
  bool operator==(const BatchValidationReport&) const = default;
};

struct StatutoryDueDates {
  std::string ssm_due_date;
  std::string lhdn_due_date;
  // Signed, so a value below zero reads as is.
  std::int64_t days_remaining{};

  static constexpr std::string_view kName = "StatutoryDueDates";
  static constexpr auto fields() {
    return std::tuple{field("ssm_due_date", &StatutoryDueDates::ssm_due_date),
                      field("lhdn_due_date", &StatutoryDueDates::lhdn_due_date),
                      field("days_remaining", &StatutoryDueDates::days_remaining)};
  }
  bool operator==(const StatutoryDueDates&) const = default;
};

struct BatchValidationResponse {
  // Nested records go through the same record reader, so each accepts the object or the array
  // form.
  BatchValidationReport preview;
  StatutoryDueDates deadlines;

  static constexpr std::string_view kName = "BatchValidationResponse";
  static constexpr auto fields() {
    return std::tuple{field("preview", &BatchValidationResponse::preview),
                      field("deadlines", &BatchValidationResponse::deadlines)};
  }
  bool operator==(const BatchValidationResponse&) const = default;
};

struct BatchSaveResult {
  std::uint64_t rows_written{};
  std::uint64_t findings_written{};
  std::uint64_t elapsed_ms{};
  bool frozen{};

  static constexpr std::string_view kName = "BatchSaveResult";
  static constexpr auto fields() {
    return std::tuple{field("rows_written", &BatchSaveResult::rows_written),
                      field("findings_written", &BatchSaveResult::findings_written),
                      field("elapsed_ms", &BatchSaveResult::elapsed_ms),
                      field("frozen", &BatchSaveResult::frozen)};
  }
  bool operator==(const BatchSaveResult&) const = default;
};

struct LedgerFreezeResult {
  std::string path;
  bool frozen{};

  static constexpr std::string_view kName = "LedgerFreezeResult";
  static constexpr auto fields() {
    return std::tuple{field("path", &LedgerFreezeResult::path), field("frozen", &LedgerFreezeResult::frozen)};
  }
  bool operator==(const LedgerFreezeResult&) const = default;
};

// The named readers and writers of the ledger commands; each is the generic
// read/write of its record.
inline ReadResult<ClientProfile> read_client_profile(const nlohmann::json& value) {
  // Each reader picks the form from the JSON value itself; a value that is neither an object nor
  // an array fails expecting "struct" followed by the record's name.
  return read_as<ClientProfile>(value);
}
inline ReadResult<RawRecord> read_raw_record(const nlohmann::json& value) { return read_as<RawRecord>(value); }
inline ReadResult<MissingFieldReport> read_missing_field_report(const nlohmann::json& value) {
  return read_as<MissingFieldReport>(value);
}
// A JSON array of records; a non-array is "a sequence", a bad element ends
// the reading with its own text.
template <RecordType R>
ReadResult<std::vector<R>> read_record_list(const nlohmann::json& value) {
  // A binary value counts as a list, but each byte then reads as a number, which no record
  // accepts, so it fails on the first byte.
  return read_as<std::vector<R>>(value);
}
inline std::string write_batch_validation_response(const BatchValidationResponse& r) { return to_json_text(r); }
inline std::string write_batch_save_result(const BatchSaveResult& r) { return to_json_text(r); }
inline std::string write_ledger_freeze_result(const LedgerFreezeResult& r) { return to_json_text(r); }

}  // namespace orv::records
