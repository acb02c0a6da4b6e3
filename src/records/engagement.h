// Records of the engagement, intake and client-portal commands: the requests
// that create clients, upsert them from parsed hints, register documents and
// record sign-offs, and the clients, documents, sign-offs, intake checklists
// and intake results written back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "records/field.h"

namespace orv::records {

// ---- requests ----

struct CreateClientRequest {
  // Required and zero on default construction. name is likewise a plain string, while every other
  // particular may be absent.
  std::int64_t firmId{};
  std::string name;
  // registrationNo, entityType, fye and email are optional, each independently of the others.
  std::optional<std::string> registrationNo;
  std::optional<std::string> entityType;
  std::optional<std::string> fye;
  std::optional<std::string> email;

  // The record's name as text, as every record in these headers carries.
  static constexpr std::string_view kName = "CreateClientRequest";
  // Pairs each member with its text name in member order; adding a member means adding an entry
  // here too.
  static constexpr auto fields() {
    return std::tuple{field("firmId", &CreateClientRequest::firmId),
                      field("name", &CreateClientRequest::name),
                      field("registrationNo", &CreateClientRequest::registrationNo),
                      field("entityType", &CreateClientRequest::entityType),
                      field("fye", &CreateClientRequest::fye),
                      field("email", &CreateClientRequest::email)};
  }
  // Defaulted: compares all six members, optionals by presence and value.
  bool operator==(const CreateClientRequest&) const = default;
};

// The particulars of a client parsed from a document, and the firm in which
// the client is found by name or created.
struct ClientHintRequest {
  // The only required field; every particular below is optional.
  std::int64_t firmId{};
  // Optional here, while ClientHint's name is a plain string.
  std::optional<std::string> name;
  std::optional<std::string> registrationNo;
  std::optional<std::string> entityType;
  std::optional<std::string> fye;

  // ClientHintRequest differs from ClientHint by its firmId and its optional name.
  static constexpr std::string_view kName = "ClientHintRequest";
  static constexpr auto fields() {
    return std::tuple{field("firmId", &ClientHintRequest::firmId),
                      field("name", &ClientHintRequest::name),
                      field("registrationNo", &ClientHintRequest::registrationNo),
                      field("entityType", &ClientHintRequest::entityType),
                      field("fye", &ClientHintRequest::fye)};
  }
  bool operator==(const ClientHintRequest&) const = default;
};

struct AddDocumentRequest {
  // Required even when clientId is given.
  std::int64_t firmId{};
  std::optional<std::int64_t> clientId;  // none: found or created from the file's name
  // Optional and independent of clientId in this record; nothing here requires one of the two to
  // be set.
  std::optional<std::string> autoCreateName;
  // Optional, matching Document's uploadedBy.
  std::optional<std::int64_t> uploadedBy;

  static constexpr std::string_view kName = "AddDocumentRequest";
  static constexpr auto fields() {
    return std::tuple{field("firmId", &AddDocumentRequest::firmId),
                      field("clientId", &AddDocumentRequest::clientId),
                      field("autoCreateName", &AddDocumentRequest::autoCreateName),
                      field("uploadedBy", &AddDocumentRequest::uploadedBy)};
  }
  bool operator==(const AddDocumentRequest&) const = default;
};

struct SignOffRequest {
  // Holds the same values as SignOff apart from id and signedAt.
  std::int64_t clientId{};
  std::int64_t auditorUserId{};
  // ledgerPath and note are both optional.
  std::optional<std::string> ledgerPath;
  std::optional<std::string> note;

  static constexpr std::string_view kName = "SignOffRequest";
  static constexpr auto fields() {
    return std::tuple{field("clientId", &SignOffRequest::clientId),
                      field("auditorUserId", &SignOffRequest::auditorUserId),
                      field("ledgerPath", &SignOffRequest::ledgerPath),
                      field("note", &SignOffRequest::note)};
  }
  bool operator==(const SignOffRequest&) const = default;
};

// ---- results ----

struct Client {
  // Zero on default construction; firmId ties the client to one firm.
  std::int64_t id{};
  std::int64_t firmId{};
  std::string name;
  std::optional<std::string> registrationNo;
  std::optional<std::string> entityType;
  std::optional<std::string> fye;
  std::optional<std::string> email;
  // A plain string; this header fixes no set of values for it.
  std::string status;
  std::string createdAt;
  // Optional, unlike createdAt, so a client may have no release time.
  std::optional<std::string> releasedAt;

  static constexpr std::string_view kName = "Client";
  static constexpr auto fields() {
    return std::tuple{field("id", &Client::id),
                      field("firmId", &Client::firmId),
                      field("name", &Client::name),
                      field("registrationNo", &Client::registrationNo),
                      field("entityType", &Client::entityType),
                      field("fye", &Client::fye),
                      field("email", &Client::email),
                      field("status", &Client::status),
                      field("createdAt", &Client::createdAt),
                      field("releasedAt", &Client::releasedAt)};
  }
  bool operator==(const Client&) const = default;
};

struct Document {
  // clientId is required, while uploadedBy may be absent.
  std::int64_t id{};
  std::int64_t clientId{};
  std::optional<std::int64_t> uploadedBy;
  std::string fileName;
  // fileName and fileKind are always present as strings, possibly empty.
  std::string fileKind;
  // Optional, so a document row may have no stored path.
  std::optional<std::string> storedPath;
  // Optional; when present it is the text kept with the document.
  std::optional<std::string> ocrText;
  std::string createdAt;

  static constexpr std::string_view kName = "Document";
  static constexpr auto fields() {
    return std::tuple{field("id", &Document::id),
                      field("clientId", &Document::clientId),
                      field("uploadedBy", &Document::uploadedBy),
                      field("fileName", &Document::fileName),
                      field("fileKind", &Document::fileKind),
                      field("storedPath", &Document::storedPath),
                      field("ocrText", &Document::ocrText),
                      field("createdAt", &Document::createdAt)};
  }
  bool operator==(const Document&) const = default;
};

struct SignOff {
  std::int64_t id{};
  std::int64_t clientId{};
  // A required id, unlike Document's optional uploadedBy.
  std::int64_t auditorUserId{};
  std::optional<std::string> ledgerPath;
  std::optional<std::string> note;
  // Kept as text, like the other time fields in these records.
  std::string signedAt;

  static constexpr std::string_view kName = "SignOff";
  static constexpr auto fields() {
    return std::tuple{field("id", &SignOff::id),
                      field("clientId", &SignOff::clientId),
                      field("auditorUserId", &SignOff::auditorUserId),
                      field("ledgerPath", &SignOff::ledgerPath),
                      field("note", &SignOff::note),
                      field("signedAt", &SignOff::signedAt)};
  }
  bool operator==(const SignOff&) const = default;
};

struct CompletenessItem {
  // key and label are separate strings; key is the item's identifier text and label its display
  // text.
  std::string key;
  std::string label;
  std::string status;  // "present", "missing" or "pending"
  // A count, zero on default construction.
  std::int64_t docs{};

  static constexpr std::string_view kName = "CompletenessItem";
  static constexpr auto fields() {
    return std::tuple{field("key", &CompletenessItem::key), field("label", &CompletenessItem::label),
                      field("status", &CompletenessItem::status), field("docs", &CompletenessItem::docs)};
  }
  bool operator==(const CompletenessItem&) const = default;
};

// The intake checklist of one client.
struct CompletenessReport {
  std::int64_t clientId{};
  // complete and the two counts sit beside items; nothing in this record derives them from items.
  bool complete{};
  std::int64_t presentCount{};
  std::int64_t missingCount{};
  // Compared element by element, in order, by operator==.
  std::vector<CompletenessItem> items;

  static constexpr std::string_view kName = "CompletenessReport";
  static constexpr auto fields() {
    return std::tuple{field("clientId", &CompletenessReport::clientId),
                      field("complete", &CompletenessReport::complete),
                      field("presentCount", &CompletenessReport::presentCount),
                      field("missingCount", &CompletenessReport::missingCount),
                      field("items", &CompletenessReport::items)};
  }
  bool operator==(const CompletenessReport&) const = default;
};

// name is required here, while the other three particulars stay optional.
struct ClientHint {
  std::string name;
  std::optional<std::string> registrationNo;
  std::optional<std::string> entityType;
  std::optional<std::string> fye;

  static constexpr std::string_view kName = "ClientHint";
  static constexpr auto fields() {
    return std::tuple{field("name", &ClientHint::name), field("registrationNo", &ClientHint::registrationNo),
                      field("entityType", &ClientHint::entityType), field("fye", &ClientHint::fye)};
  }
  bool operator==(const ClientHint&) const = default;
};

struct DocumentRegistration {
  // Holds a full Client and a full Document, each compared through its own operator==.
  Client client;
  Document document;
  // Optional and held beside the document's own ocrText field; this record keeps both.
  std::optional<std::string> ocrText;

  static constexpr std::string_view kName = "DocumentRegistration";
  static constexpr auto fields() {
    return std::tuple{field("client", &DocumentRegistration::client),
                      field("document", &DocumentRegistration::document),
                      field("ocrText", &DocumentRegistration::ocrText)};
  }
  bool operator==(const DocumentRegistration&) const = default;
};

struct IntakeMetadata {
  std::optional<std::string> fye;
  std::optional<std::string> registrationNo;
  std::optional<std::string> entityType;
  // A list that may be empty; the other three are optional single values.
  std::vector<std::string> directors;

  static constexpr std::string_view kName = "IntakeMetadata";
  static constexpr auto fields() {
    return std::tuple{field("fye", &IntakeMetadata::fye), field("registrationNo", &IntakeMetadata::registrationNo),
                      field("entityType", &IntakeMetadata::entityType),
                      field("directors", &IntakeMetadata::directors)};
  }
  bool operator==(const IntakeMetadata&) const = default;
};

struct IntakeOutcome {
  // fileName, category and docType are plain strings, possibly empty.
  std::string fileName;
  std::string category;
  std::string docType;
  // clientId and clientName sit beside the document, which carries a clientId of its own.
  std::int64_t clientId{};
  std::string clientName;
  // Nested IntakeMetadata, listed as a whole in fields().
  IntakeMetadata metadata;
  Document document;
  // The same file was stored for the client before: nothing was copied, and
  // the document is the one stored then.
  bool alreadyFiled{};

  static constexpr std::string_view kName = "IntakeOutcome";
  static constexpr auto fields() {
    return std::tuple{field("fileName", &IntakeOutcome::fileName),
                      field("category", &IntakeOutcome::category),
                      field("docType", &IntakeOutcome::docType),
                      field("clientId", &IntakeOutcome::clientId),
                      field("clientName", &IntakeOutcome::clientName),
                      field("metadata", &IntakeOutcome::metadata),
                      field("document", &IntakeOutcome::document),
                      field("alreadyFiled", &IntakeOutcome::alreadyFiled)};
  }
  bool operator==(const IntakeOutcome&) const = default;
};

struct IntakeClientStatus {
  // The intake standing of one client.
  std::int64_t clientId{};
  std::string name;
  std::string status;
  // A flag beside the missing list; nothing in this record keeps the two in step.
  bool complete{};
  // Texts of what is missing; empty when nothing is listed.
  std::vector<std::string> missing;
  // accountCreated and deadlinesSeeded default to false.
  bool accountCreated{};
  bool deadlinesSeeded{};
  // Why a complete client has no login yet (its first password is not set),
  // as the text to show; none otherwise.
  std::optional<std::string> loginPending;

  static constexpr std::string_view kName = "IntakeClientStatus";
  static constexpr auto fields() {
    return std::tuple{field("clientId", &IntakeClientStatus::clientId),
                      field("name", &IntakeClientStatus::name),
                      field("status", &IntakeClientStatus::status),
                      field("complete", &IntakeClientStatus::complete),
                      field("missing", &IntakeClientStatus::missing),
                      field("accountCreated", &IntakeClientStatus::accountCreated),
                      field("deadlinesSeeded", &IntakeClientStatus::deadlinesSeeded),
                      field("loginPending", &IntakeClientStatus::loginPending)};
  }
  bool operator==(const IntakeClientStatus&) const = default;
};

struct IntakeUploadResult {
  // The firm the upload went to, with one list each of outcomes, per-client statuses, linked roles
  // and rejected entries.
  std::int64_t firmId{};
  std::vector<IntakeOutcome> outcomes;
  std::vector<IntakeClientStatus> statuses;
  // rolesLinked and rejected are plain text lists, empty when nothing applies.
  std::vector<std::string> rolesLinked;
  std::vector<std::string> rejected;

  static constexpr std::string_view kName = "IntakeUploadResult";
  static constexpr auto fields() {
    return std::tuple{field("firmId", &IntakeUploadResult::firmId),
                      field("outcomes", &IntakeUploadResult::outcomes),
                      field("statuses", &IntakeUploadResult::statuses),
                      field("rolesLinked", &IntakeUploadResult::rolesLinked),
                      field("rejected", &IntakeUploadResult::rejected)};
  }
  bool operator==(const IntakeUploadResult&) const = default;
};

struct ClientUploadResult {
  // The stored document plus two optional texts beside it.
  Document document;
  std::optional<std::string> ocrText;
  // Optional; absent unless the upload produced a note.
  std::optional<std::string> emailNote;

  static constexpr std::string_view kName = "ClientUploadResult";
  static constexpr auto fields() {
    return std::tuple{field("document", &ClientUploadResult::document),
                      field("ocrText", &ClientUploadResult::ocrText),
                      field("emailNote", &ClientUploadResult::emailNote)};
  }
  bool operator==(const ClientUploadResult&) const = default;
};

// The document counts of one client, written as the array [id, documents,
// documents with OCR text].
struct ClientDocumentCount {
  // Field order fixes array position. Example: client 7 with 3 documents, 2 of them with OCR text,
  // is written [7, 3, 2].
  std::int64_t clientId{};
  std::int64_t documents{};
  std::int64_t withOcrText{};

  static constexpr std::string_view kName = "ClientDocumentCount";
  // Marks this record for the array form instead of named fields; the order in fields() below
  // gives the positions.
  static constexpr bool kAsArray = true;
  // Reordering these entries would reorder the written array.
  static constexpr auto fields() {
    return std::tuple{field("clientId", &ClientDocumentCount::clientId),
                      field("documents", &ClientDocumentCount::documents),
                      field("withOcrText", &ClientDocumentCount::withOcrText)};
  }
  // Compares all three counts, so two counts match only when id and both numbers agree.
  bool operator==(const ClientDocumentCount&) const = default;
};

// Every client that has documents; [] when there are none.
using ClientDocumentStats = std::vector<ClientDocumentCount>;

}  // namespace orv::records
