// Document types of the intake checklist, the keyword classifier that picks a
// type from a file's name and the start of its text, and the upload scope of
// each staff role. Pure functions over text: no database, no failure.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::intake {

// The document-type keys stored in `documents.doc_type`.
inline constexpr std::string_view kFinancialStatements = "financial_statements";
inline constexpr std::string_view kSsmAnnualReturn = "ssm_annual_return";
inline constexpr std::string_view kTaxFilings = "tax_filings";
inline constexpr std::string_view kPayroll = "payroll";
inline constexpr std::string_view kGovernanceDocs = "governance_docs";
inline constexpr std::string_view kOtherDocType = "other";

// Picks one of the six document types from the file name and the first 2000
// characters of the document text (which may be empty).
std::string classify_doc_type(std::string_view file_name, std::string_view text);

// "financials", "governance", "tax", "payroll" or "other" (exact,
// case-sensitive match on the document type).
std::string category_of_doc_type(std::string_view doc_type);

// The categories a user acting in `role` may file through the bulk intake, in
// table order; nothing means no restriction. The role is compared as passed.
std::optional<std::vector<std::string>> allowed_categories_for_role(std::string_view role);

}  // namespace orv::intake
