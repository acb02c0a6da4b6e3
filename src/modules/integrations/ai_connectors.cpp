/*
 * Sends prompts to three AI services over HTTPS and reads their answers. Every call first runs
 * prepare, which requires the service's key setting and endpoint. It then builds an HttpsPost
 * through Call::post_to, fills a JSON or form body and posts it. For the two text services, it
 * also parses the JSON reply and picks the text out. Errors from any step are returned as
 * IntegrationError without a retry.
 */
#include "modules/integrations/ai_connectors.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "modules/integrations/config.h"
#include "modules/integrations/https_post.h"

namespace orv::integrations {
namespace {

using OrderedJson = nlohmann::ordered_json;

constexpr std::string_view kChatPath = "/openai/v1/chat/completions";
constexpr std::string_view kInferencePathPrefix = "/models/";
constexpr std::string_view kTextToImagePath = "/v2beta/stable-image/generate/text-to-image";
// Sent as the 32-bit value 0.2f; its shortest decimal form is "0.2".
constexpr double kChatTemperature = 0.2;

// Dumps on one line with no whitespace (indent -1) and without escaping non-ASCII characters.
std::string compact(const OrderedJson& value) {
  // Text that is not UTF-8 is sent with replacement characters rather than refused.
  return value.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

// nlohmann's message without its "[json.exception...] " tag.
std::string decode_error_text(const nlohmann::json::exception& error) {
  std::string_view text = error.what();
  // Example: "[json.exception.parse_error.101] parse error ..." becomes "parse error ..."; a
  // message without the tag is kept whole.
  if (text.starts_with("[json.exception.")) {
    const auto close = text.find("] ");
    if (close != std::string_view::npos) text.remove_prefix(close + 2);
  }
  return fmt::format("error decoding response body: {}", text);
}

Result<nlohmann::json, IntegrationError> parse_answer(const std::string& body, const std::string& key) {
  try {
    return nlohmann::json::parse(body);
  } catch (const nlohmann::json::exception& error) {
    // The message passes through without_secret with the key before it can appear in an error.
    return unexpected(IntegrationError::unexpected(without_secret(decode_error_text(error), key)));
  }
}

struct Call {
  std::string key;
  ServiceEndpoint endpoint;

  // The URL is the endpoint's base with the path appended as is, and the key travels as a bearer
  // token.
  HttpsPost post_to(std::string_view path) const {
    HttpsPost post;
    post.url = endpoint.base_url + std::string(path);
    post.bearer_key = key;
    post.extra_ca_file = endpoint.extra_ca_file;
    return post;
  }
};

// Steps shared by every service: the key first (nothing leaves the machine
// without it), then where the service lives.
Result<Call, IntegrationError> prepare(std::string_view key_setting, Service service) {
  // The key is read first, so a missing key fails before the endpoint is even looked up.
  auto key = require_setting(key_setting);
  if (!key) return unexpected(key.error());
  auto endpoint = service_endpoint(service);
  if (!endpoint) return unexpected(endpoint.error());
  return Call{std::move(*key), std::move(*endpoint)};
}

}  // namespace

std::string chat_completion_body(std::string_view prompt, std::string_view model) {
  // Ordered JSON keeps insertion order. For example, prompt "hi" and model "m" give
  // {"model":"m","messages":[{"role":"user","content":"hi"}],"temperature":0.2}.
  OrderedJson message = OrderedJson::object();
  message["role"] = "user";
  message["content"] = std::string(prompt);
  OrderedJson request = OrderedJson::object();
  request["model"] = std::string(model);
  request["messages"] = OrderedJson::array({message});
  request["temperature"] = kChatTemperature;
  return compact(request);
}

std::string inference_body(std::string_view prompt) {
  OrderedJson request = OrderedJson::object();
  request["inputs"] = std::string(prompt);
  return compact(request);
}

bool is_valid_model_name(std::string_view model) {
  if (model.empty()) return false;
  // Walks the name one segment at a time between slashes. Example: "org/model-1.5" passes, while
  // "org//m", "/m", "m/" and "a/../b" fail on an empty or ".." segment.
  std::size_t start = 0;
  while (true) {
    const auto slash = model.find('/', start);
    const auto segment =
        model.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (segment.empty() || segment == "..") return false;
    const bool allowed = std::all_of(segment.begin(), segment.end(), [](char c) {
      return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
             c == '_' || c == '-';
    });
    if (!allowed) return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

Result<std::string, IntegrationError> chat_completion(std::string_view prompt, std::string_view model) {
  auto call = prepare(kGroqKeySetting, Service::Groq);
  if (!call) return unexpected(call.error());
  HttpsPost post = call->post_to(kChatPath);
  post.json_body = chat_completion_body(prompt, model);
  // Chat and inference ask for body failures as unexpected-response errors, while the image call
  // asks for them as network errors.
  auto body = https_post(post, BodyFailure::AsUnexpectedResponse);
  if (!body) return unexpected(body.error());
  auto answer = parse_answer(*body, call->key);
  if (!answer) return unexpected(answer.error());
  // Takes the first choice's message content only when it is a string.
  static const auto kContent = "/choices/0/message/content"_json_pointer;
  try {
    if (answer->contains(kContent) && (*answer)[kContent].is_string())
      return (*answer)[kContent].get<std::string>();
  } catch (const nlohmann::json::exception&) {
    // A path through something that is not an object or array: no content.
  }
  return unexpected(IntegrationError::unexpected("no completion content in response"));
}

Result<std::string, IntegrationError> model_inference(std::string_view prompt, std::string_view model) {
  auto call = prepare(kHfTokenSetting, Service::HuggingFace);
  if (!call) return unexpected(call.error());
  // The name becomes part of the URL path: only plain segments may reach it.
  if (!is_valid_model_name(model)) {
    // A rejected name is reported as a network error, and no request is sent.
    return unexpected(IntegrationError::network(
        "builder error: the model name must be segments of letters, digits, '.', '_' or '-' joined by '/'"));
  }
  HttpsPost post = call->post_to(fmt::format("{}{}", kInferencePathPrefix, model));
  post.json_body = inference_body(prompt);
  auto body = https_post(post, BodyFailure::AsUnexpectedResponse);
  if (!body) return unexpected(body.error());
  auto answer = parse_answer(*body, call->key);
  if (!answer) return unexpected(answer.error());
  // Two answer shapes are accepted: an array whose first element is an object with a string
  // generated_text, or a bare JSON string.
  if (answer->is_array() && !answer->empty()) {
    const auto& first = answer->front();
    if (first.is_object()) {
      const auto text = first.find("generated_text");
      if (text != first.end() && text->is_string()) return text->get<std::string>();
    }
  }
  if (answer->is_string()) return answer->get<std::string>();
  return unexpected(IntegrationError::unexpected("unsupported model output shape"));
}

Result<std::vector<std::uint8_t>, IntegrationError> text_to_image(std::string_view prompt) {
  auto call = prepare(kStabilityKeySetting, Service::Stability);
  if (!call) return unexpected(call.error());
  HttpsPost post = call->post_to(kTextToImagePath);
  // Sent as form fields rather than JSON, asking for a square PNG.
  post.form_fields = {{"prompt", std::string(prompt)}, {"output_format", "png"}, {"aspect_ratio", "1:1"}};
  post.accept = "image/*";
  auto body = https_post(post, BodyFailure::AsNetwork);
  if (!body) return unexpected(body.error());
  // The raw reply body is returned as bytes without being parsed.
  return std::vector<std::uint8_t>(body->begin(), body->end());
}

}  // namespace orv::integrations
