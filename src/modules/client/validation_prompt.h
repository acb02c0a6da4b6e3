// The one prompt with which an AI service is asked to review a client's
// engagement: what is on file (with short OCR excerpts), which filings exist,
// the sign-offs and the deadlines due. Stored texts enter it as data only.
#pragma once

#include <cstddef>
#include <string>

#include "records/dashboard.h"
#include "records/engagement.h"

namespace orv::client {

// How many documents the prompt lists (the newest), and how much of each
// one's OCR text it quotes, in characters.
inline constexpr std::size_t kPromptDocuments = 10;
inline constexpr std::size_t kPromptOcrChars = 300;

// "- {file name} ({kind})", then " [OCR: {excerpt}]" when it has OCR text.
std::string document_prompt_line(const records::Document& document);

std::string client_validation_prompt(const records::ClientDashboard& dashboard);

}  // namespace orv::client
