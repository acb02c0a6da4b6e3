/*
 * Wraps the three AI connectors as page commands. Each passes the connector's value through
 * unchanged and replaces an IntegrationError with its display text.
 */
#include "modules/integrations/ai_commands.h"

#include "modules/integrations/ai_connectors.h"

namespace orv::integrations {
namespace {

// Shared by all three commands, so every error reaches the page as plain text.
template <class T> Result<T, std::string> as_command_answer(Result<T, IntegrationError> result) {
  if (!result) return unexpected(result.error().display());
  return std::move(*result);
}

}  // namespace

Result<std::string, std::string> ai_groq_complete(const std::string& prompt, const std::string& model) {
  return as_command_answer(chat_completion(prompt, model));
}

Result<std::string, std::string> ai_hf_infer(const std::string& prompt, const std::string& model) {
  return as_command_answer(model_inference(prompt, model));
}

Result<std::vector<std::uint8_t>, std::string> ai_stability_text2image(const std::string& prompt) {
  return as_command_answer(text_to_image(prompt));
}

}  // namespace orv::integrations
