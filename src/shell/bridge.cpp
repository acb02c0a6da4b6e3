#include "shell/bridge.h"

#include <cstdio>
#include <memory>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/json_body.h"
#include "shell/main_thread.h"
#include "shell/page_scripts.h"
#include "shell/token.h"

namespace orv::shell {
namespace {

std::string error_json(std::string_view text) { return nlohmann::json(text).dump(); }

// One page call waiting for its answer. Answers at most once, on the window's
// thread; a call that loses its answer is rejected rather than left hanging.
class PendingReply {
 public:
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)),
        context_(JSC_CONTEXT(g_object_ref(context))) {}

  ~PendingReply() {
    if (on_main_thread()) {
      if (!answered_) reject(error_json("the command ended without an answer"));
      release(reply_, context_);
      return;
    }
    // The last holder was a worker thread: WebKit objects are let go on the
    // window's thread. Once the window has closed they are left to the exit.
    post_to_main([reply = reply_, context = context_] { release(reply, context); });
  }
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;

  void answer(const app::Answer& answer) {
    if (answered_) return;
    answered_ = true;
    if (!answer.ok) {
      reject(answer.json);
      return;
    }
    // The answer's JSON text as it is; the page script parses it (cheaper
    // than building the value here and copying it across).
    JSCValue* value = jsc_value_new_string(context_, answer.json.c_str());
    webkit_script_message_reply_return_value(reply_, value);
    g_object_unref(value);
  }

 private:
  static void release(WebKitScriptMessageReply* reply, JSCContext* context) {
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  }

  void reject(const std::string& json) {
    answered_ = true;
    webkit_script_message_reply_return_error_message(reply_, json.c_str());
  }

  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
  bool answered_ = false;
};

// A property of the message as text; nothing when it is absent or not text.
std::optional<std::string> text_property(JSCValue* object, const char* name) {
  JSCValue* value = jsc_value_object_get_property(object, name);
  std::optional<std::string> text;
  if (jsc_value_is_string(value)) {
    char* chars = jsc_value_to_string(value);
    text = chars;
    g_free(chars);
  }
  g_object_unref(value);
  return text;
}

bool has_property(JSCValue* object, const char* name) {
  return jsc_value_object_has_property(object, name);
}

// A text's length in UTF-16 units, read without converting the text. Each
// unit is at least one byte of UTF-8, so a text longer than the body cap is
// over it whatever it holds.
double text_length(JSCValue* text) {
  JSCValue* length = jsc_value_object_get_property(text, "length");
  const double units = jsc_value_is_number(length) ? jsc_value_to_double(length) : 0;
  g_object_unref(length);
  return units;
}

bool over_body_cap(JSCValue* text) { return text_length(text) > static_cast<double>(app::kMaxBodyBytes); }

// Raw bytes travel as a text of code points 0 to 255, one a byte (WebKit's
// message passing turns typed arrays into plain objects). Nothing when the
// text holds anything else.
std::optional<app::RawBytes> raw_bytes(JSCValue* value) {
  // As bytes with their length: the text may hold U+0000.
  GBytes* utf8 = jsc_value_to_string_as_bytes(value);
  gsize size = 0;
  const auto* text = static_cast<const unsigned char*>(g_bytes_get_data(utf8, &size));
  app::RawBytes raw;
  raw.bytes.reserve(size);
  bool valid = true;
  for (gsize i = 0; i < size && valid; ++i) {
    const unsigned char lead = text[i];
    if (lead < 0x80) {
      raw.bytes += static_cast<char>(lead);
      continue;
    }
    // U+0080 to U+00FF are the two-byte sequences C2 xx and C3 xx.
    valid = (lead == 0xC2 || lead == 0xC3) && i + 1 < size;
    if (valid) raw.bytes += static_cast<char>(((lead & 0x1F) << 6) | (text[++i] & 0x3F));
  }
  g_bytes_unref(utf8);
  if (!valid) return std::nullopt;
  return raw;
}

// The JSON argument text (empty when the message carries none), with the
// room the body readers read ahead into.
std::string json_text(JSCValue* value) {
  if (!jsc_value_is_string(value)) return {};
  std::unique_ptr<char, decltype(&g_free)> text(jsc_value_to_string(value), g_free);
  return text ? app::held_body_text(text.get()) : std::string();
}

}  // namespace

Bridge::Bridge(WebKitUserContentManager* content, Invoke invoke)
    : content_(content), invoke_(std::move(invoke)) {
  const std::string signal = "script-message-with-reply-received::" + std::string(kBridgeHandler);
  // The signal must be connected before the handler is registered.
  handler_id_ = g_signal_connect(content_, signal.c_str(), G_CALLBACK(on_message), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(
      content_, std::string(kBridgeHandler).c_str(), nullptr);
  start_page();
}

Bridge::~Bridge() {
  webkit_user_content_manager_unregister_script_message_handler(content_,
                                                                 std::string(kBridgeHandler).c_str());
  g_signal_handler_disconnect(content_, handler_id_);
  webkit_user_content_manager_remove_all_scripts(content_);
}

void Bridge::start_page() {
  webkit_user_content_manager_remove_all_scripts(content_);
  auto token = new_token();
  if (!token) {
    // Without a token no page can call: every message is refused.
    token_.clear();
    std::fprintf(stderr, "orvelline: the page gets no command bridge: %s\n", token.error().c_str());
    return;
  }
  token_ = std::move(*token);
  const std::string source = page_script(token_);
  WebKitUserScript* script = webkit_user_script_new(
      source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
      nullptr, nullptr);
  webkit_user_content_manager_add_script(content_, script);
  webkit_user_script_unref(script);
}

gboolean Bridge::on_message(WebKitUserContentManager*, JSCValue* message,
                            WebKitScriptMessageReply* reply, gpointer self) {
  static_cast<Bridge*>(self)->handle(message, reply);
  return TRUE;
}

void Bridge::handle(JSCValue* message, WebKitScriptMessageReply* reply) {
  auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(message));
  if (!jsc_value_is_object(message)) {
    pending->answer({false, error_json("the bridge message is not an object")});
    return;
  }
  const auto token = text_property(message, "token");
  if (!token || token_.empty() || !same_token(*token, token_)) {
    pending->answer({false, error_json(kStalePageError)});
    return;
  }
  const auto name = text_property(message, "cmd");
  if (!name) {
    pending->answer({false, error_json("the bridge message names no command")});
    return;
  }

  // The arguments: checked against the cap before a byte is copied out.
  app::Body body;
  JSCValue* payload = jsc_value_object_get_property(message, "json");
  const bool is_raw = jsc_value_is_undefined(payload) && has_property(message, "raw");
  if (is_raw) {
    g_object_unref(payload);
    payload = jsc_value_object_get_property(message, "raw");
  }
  std::optional<std::string> refused;
  if (jsc_value_is_string(payload) && over_body_cap(payload)) {
    refused = app::kBodyTooLarge;
  } else if (is_raw) {
    auto raw = jsc_value_is_string(payload) ? raw_bytes(payload) : std::nullopt;
    if (raw) {
      body = std::move(*raw);
    } else {
      refused = "the command's raw bytes are malformed";
    }
  } else {
    // Parsed by the dispatcher on the command's thread, not here on the window's.
    body = app::JsonText{json_text(payload)};
  }
  g_object_unref(payload);
  if (refused) {
    pending->answer({false, error_json(*refused)});
    return;
  }

  invoke_(*name, std::move(body), [pending](app::Answer answer) {
    if (on_main_thread()) {
      pending->answer(answer);
      return;
    }
    post_to_main([pending, answer = std::move(answer)] { pending->answer(answer); });
  });
}

}  // namespace orv::shell
