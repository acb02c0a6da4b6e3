// Bodies of the commands that call the AI services straight from the page.
// Each calls one connector and turns its error into the display text; the
// dispatcher reads the arguments and runs them on its worker threads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/result.h"

namespace orv::integrations {

// ai_groq_complete(prompt, model): the chat reply text.
Result<std::string, std::string> ai_groq_complete(const std::string& prompt, const std::string& model);

// ai_hf_infer(prompt, model): the generated text.
Result<std::string, std::string> ai_hf_infer(const std::string& prompt, const std::string& model);

// ai_stability_text2image(prompt): the image bytes, answered to the page as a
// JSON array of numbers 0 to 255.
Result<std::vector<std::uint8_t>, std::string> ai_stability_text2image(const std::string& prompt);

}  // namespace orv::integrations
