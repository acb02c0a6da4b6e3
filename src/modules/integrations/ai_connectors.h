// Connectors to the outside AI services over HTTPS, each authorised with a
// bearer key from the settings. Blocking: callers run them on a worker thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "modules/integrations/integration_error.h"

namespace orv::integrations {

inline constexpr std::string_view kGroqKeySetting = "groq.key";
inline constexpr std::string_view kHfTokenSetting = "hf.token";
inline constexpr std::string_view kStabilityKeySetting = "stability.key";

// One prompt to the Groq chat-completions service; the model's reply text.
Result<std::string, IntegrationError> chat_completion(std::string_view prompt, std::string_view model);

// One prompt to a model of the Hugging Face hosted-inference service; the
// generated text.
Result<std::string, IntegrationError> model_inference(std::string_view prompt, std::string_view model);

// One prompt to the Stability AI text-to-image service; the image's bytes as
// they came.
Result<std::vector<std::uint8_t>, IntegrationError> text_to_image(std::string_view prompt);

// The request bodies, exposed for their tests.
std::string chat_completion_body(std::string_view prompt, std::string_view model);
std::string inference_body(std::string_view prompt);

// [A-Za-z0-9._-]+ segments joined by "/", none of them "..".
bool is_valid_model_name(std::string_view model);

}  // namespace orv::integrations
