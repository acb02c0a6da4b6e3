/*
 * Builds the plain-text prompt that asks an AI service to review one client's dashboard. Each
 * document becomes one line with an optional OCR excerpt, and only the first kPromptDocuments
 * documents of the dashboard's list are used. Filings are listed in full. Counts of sign-offs and
 * of overdue and upcoming deadlines close the data section, followed by fixed reply instructions.
 */
#include "modules/client/validation_prompt.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "core/text.h"

namespace orv::client {
namespace {

// kNone is printed for a list with no lines; kUnknown (an em dash) is printed for an absent entity
// type or FYE.
constexpr std::string_view kNone = "none";
constexpr std::string_view kUnknown = "\u2014";

}  // namespace

std::string document_prompt_line(const records::Document& document) {
  std::string line = fmt::format("- {} ({})", document.fileName, document.fileKind);
  // An absent or empty OCR text adds no bracket. Otherwise the excerpt is the leading
  // kPromptOcrChars characters, as leading_chars counts them.
  if (document.ocrText && !document.ocrText->empty()) {
    line += fmt::format(" [OCR: {}]", leading_chars(*document.ocrText, kPromptOcrChars));
  }
  return line;
}

std::string client_validation_prompt(const records::ClientDashboard& dashboard) {
  const auto& client = dashboard.client;

  std::vector<std::string> document_lines;
  // Takes documents in dashboard order, at most kPromptDocuments of them: with 14 documents, only
  // indices 0 to 9 are listed.
  const std::size_t listed = std::min(dashboard.documents.size(), kPromptDocuments);
  for (std::size_t i = 0; i < listed; ++i) document_lines.push_back(document_prompt_line(dashboard.documents[i]));
  std::vector<std::string> filing_lines;
  for (const auto& filing : dashboard.filings) {
    filing_lines.push_back(fmt::format("- {}: {}", filing.filingType, filing.status));
  }
  // An empty list prints kNone, so a heading is never followed by a blank line.
  const auto joined = [](const std::vector<std::string>& lines) {
    return lines.empty() ? std::string(kNone) : fmt::format("{}", fmt::join(lines, "\n"));
  };

  const std::vector<std::string> lines = {
      "You are a compliance assistant for a Malaysian audit firm.",
      fmt::format("Client: {}", client.name),
      fmt::format("Entity: {}", client.entityType ? std::string_view(*client.entityType) : kUnknown),
      fmt::format("FYE: {}", client.fye ? std::string_view(*client.fye) : kUnknown),
      "",
      "Documents on file:",
      joined(document_lines),
      "",
      "Filings:",
      joined(filing_lines),
      "",
      fmt::format("Auditor sign-offs: {}", dashboard.signOffs.size()),
      fmt::format("Overdue filings: {}, upcoming (<=30 days): {}", dashboard.compliance.overdue,
                  dashboard.compliance.upcoming),
      "",
      "Reply with exactly two sections:",
      "CRITICAL ISSUES:",
      "- one per line, only real problems (missing documents, overdue statutory filings, obvious OCR anomalies)",
      "COMPLIANT DATA:",
      "- one per line, what looks correct.",
      "If nothing is critical, write 'CRITICAL ISSUES: none'.",
  };
  // Lines are joined with single newlines; the prompt has no trailing newline.
  return fmt::format("{}", fmt::join(lines, "\n"));
}

}  // namespace orv::client
