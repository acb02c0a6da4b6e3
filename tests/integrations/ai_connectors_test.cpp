/*
 * Drives the chat, inference and text-to-image connectors against a local HTTPS server that
 * records each request and replays whatever reply the test last set. The fixture stores settings
 * that send every service's base URL to that server, name its certificate as the CA file, and give
 * each service a key with its own prefix. Each test sets a reply with answer_with, calls a
 * connector, then reads received() to check method, path, headers and body. It also checks how
 * each status or body becomes a value or an error string. Several tests assert that received()
 * stays empty when a connector refuses before sending.
 */
#include "modules/integrations/ai_connectors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "integrations/ai_stand_in.h"
#include "modules/auth/settings.h"
#include "modules/integrations/ai_commands.h"
#include "support/temp_dir.h"

namespace orv::integrations {
namespace {

// A fatal assertion in this void helper returns only from the helper; the calling test keeps
// running with the failure recorded.
void store(std::string_view key, std::string_view value) {
  auto stored = auth::set_setting(key, value);
  ASSERT_TRUE(stored) << stored.error().display();
}

using Reply = test::AiReply;

// The HTTPS stand-in for all three AI services, with the settings that point
// the connectors at it.
class AiService : public ::testing::Test {
protected:
  // Runs after all members are built, so the server has already tried to bind; listening() is
  // false if binding failed, and no test can reach it then.
  void SetUp() override {
    ASSERT_TRUE(service_.listening());
    // url("") gives only scheme, host and port, so each connector appends its own path to the
    // server root.
    for (const char* service : {"groq", "hf", "stability"})
      store(std::string("test.api_base_url.") + service, service_.url(""));
    // Naming the server's own certificate as the CA file lets the TLS handshake with it succeed.
    store("test.ca_file", service_.certificate().cert.string());
    // Each key has a distinct prefix, so the Authorization header shows which key went to which
    // service.
    store(kGroqKeySetting, "gsk_test-Key.123");
    store(kHfTokenSetting, "hf_testToken456");
    store(kStabilityKeySetting, "sk-stability-789");
  }

  void answer_with(Reply reply) { service_.answer_with(std::move(reply)); }
  std::vector<test::AiRequest> received() { return service_.received(); }
  std::string url(const std::string& path) const { return service_.url(path); }

  // Members are built in declaration order: sandbox_ comes first so SetUp's settings land in this
  // test's own store, and peer_dir_ must exist before service_ writes its certificate there.
  test::DataSandbox sandbox_;
  test::TempDir peer_dir_;
  test::AiStandIn service_{peer_dir_.path()};
};

// Yields "<succeeded>" for a value, so an unexpected success fails a string comparison with
// readable text instead of reaching error().
template <class T> std::string error_of(const Result<T, std::string>& result) {
  return result ? std::string("<succeeded>") : result.error();
}

TEST_F(AiService, ChatRequestCarriesKeyModelAndPromptAndAnswersTheContent) {
  answer_with(
      {200,
       R"({"id":"x","choices":[{"index":0,"message":{"role":"assistant","content":"Ringkasan: OK"}}]})"});

  // The prompt holds quotes, an ampersand, non-ASCII bytes and a newline; the expected body shows
  // quotes and the newline escaped, the non-ASCII bytes passed through unchanged, and temperature
  // fixed at 0.2.
  auto reply = ai_groq_complete("Summarise \"Lim & Co\" \xE2\x80\x94 2024\nline two", "llama-3.1-8b-instant");
  ASSERT_TRUE(reply) << reply.error();
  EXPECT_EQ(*reply, "Ringkasan: OK");

  const auto got = received();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].method, "POST");
  EXPECT_EQ(got[0].path, "/openai/v1/chat/completions");
  EXPECT_EQ(got[0].header("Authorization"), "Bearer gsk_test-Key.123");
  EXPECT_EQ(got[0].header("Content-Type"), "application/json");
  EXPECT_EQ(got[0].body,
            "{\"model\":\"llama-3.1-8b-instant\",\"messages\":[{\"role\":\"user\",\"content\":"
            "\"Summarise \\\"Lim & Co\\\" \xE2\x80\x94 2024\\nline two\"}],\"temperature\":0.2}");
}

TEST_F(AiService, ChatAnswersWithoutStringContentAreRefused) {
  struct Case {
    const char* body;
    const char* answer;  // the reply text, or the start of the error text
    bool ok;
  };
  // Only a string content in the first choice counts: "" is a valid answer and a second choice is
  // ignored, while null, a number, empty or non-array choices, or a top-level array give the
  // no-content error; bodies that are not JSON fail earlier, at decoding.
  const Case cases[] = {
      {R"({"choices":[{"message":{"content":""}}]})", "", true},
      {R"({"choices":[{"message":{"content":"first"}},{"message":{"content":"second"}}]})", "first", true},
      {R"({"choices":[{"message":{"content":null}}]})",
       "unexpected API response: no completion content in response", false},
      {R"({"choices":[{"message":{"content":7}}]})",
       "unexpected API response: no completion content in response", false},
      {R"({"choices":[]})", "unexpected API response: no completion content in response", false},
      {R"({"choices":"none"})", "unexpected API response: no completion content in response", false},
      {R"([1,2])", "unexpected API response: no completion content in response", false},
      {"<html>busy</html>", "unexpected API response: error decoding response body", false},
      {"", "unexpected API response: error decoding response body", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    answer_with({200, c.body});
    auto reply = ai_groq_complete("p", "m");
    if (c.ok) {
      ASSERT_TRUE(reply) << reply.error();
      EXPECT_EQ(*reply, c.answer);
    } else {
      // Only the start of the error text is fixed by the case, so a prefix match is used.
      EXPECT_TRUE(error_of(reply).starts_with(c.answer)) << error_of(reply);
    }
  }
}

TEST_F(AiService, InferenceRequestGoesToTheModelPath) {
  answer_with({200, R"([{"generated_text":"Hasil pertama"},{"generated_text":"kedua"}])"});

  // The model name keeps its slash, dots, dash and underscore unescaped in the path; the body is
  // just {"inputs": prompt} with the quotes escaped.
  auto reply = ai_hf_infer("Terangkan \"SST\"", "meta-llama/Llama-3.2-1B_v0.1");
  ASSERT_TRUE(reply) << reply.error();
  // Only the first element's generated_text is returned; the second is dropped.
  EXPECT_EQ(*reply, "Hasil pertama");

  const auto got = received();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].path, "/models/meta-llama/Llama-3.2-1B_v0.1");
  EXPECT_EQ(got[0].header("Authorization"), "Bearer hf_testToken456");
  EXPECT_EQ(got[0].header("Content-Type"), "application/json");
  EXPECT_EQ(got[0].body, R"({"inputs":"Terangkan \"SST\""})");
}

TEST_F(AiService, InferenceAnswerShapes) {
  constexpr const char* kUnsupported = "unexpected API response: unsupported model output shape";
  struct Case {
    const char* body;
    const char* answer;
    bool ok;
  };
  // Accepted are a bare JSON string, or an array whose first element has a string generated_text;
  // an empty array, a first element lacking it (even when a later one has it), a number, plain
  // strings in an array, an object and null all give the unsupported-shape error.
  const Case cases[] = {
      {R"("a bare string")", "a bare string", true},
      {R"([{"generated_text":""}])", "", true},
      {R"([])", kUnsupported, false},
      {R"([{"label":"x"},{"generated_text":"second"}])", kUnsupported, false},
      {R"([{"generated_text":5}])", kUnsupported, false},
      {R"(["text"])", kUnsupported, false},
      {R"({"generated_text":"in an object"})", kUnsupported, false},
      {R"(null)", kUnsupported, false},
      {"not json", "unexpected API response: error decoding response body", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    answer_with({200, c.body});
    auto reply = ai_hf_infer("p", "gpt2");
    if (c.ok) {
      ASSERT_TRUE(reply) << reply.error();
      EXPECT_EQ(*reply, c.answer);
    } else {
      EXPECT_TRUE(error_of(reply).starts_with(c.answer)) << error_of(reply);
    }
  }
}

TEST_F(AiService, ModelNamesThatCouldBendTheUrlAreRefusedWithoutARequest) {
  // Refused: empty names, ".." segments, empty segments, a leading or trailing slash, a space,
  // query or fragment characters, and percent escapes.
  for (const char* model : {"", "../admin", "org/../../x", "org//m", "/m", "m/", "a b", "m?wait=true", "m#x",
                            "m%2F..", "org/.."}) {
    SCOPED_TRACE(model);
    EXPECT_TRUE(error_of(ai_hf_infer("p", model)).starts_with("network error: builder error"));
  }
  // No request arrived, so every refusal happened before connecting.
  EXPECT_TRUE(received().empty());
  // Dots are allowed inside a segment; only a segment that is exactly ".." is refused, so "x..y"
  // and "..x" pass.
  for (const char* model : {"gpt2", "org/model.v2", "a/b/c", "x..y", "..x", "-_."}) {
    EXPECT_TRUE(is_valid_model_name(model)) << model;
  }
}

TEST_F(AiService, ImageRequestIsAFormAndTheBytesComeBackUnchanged) {
  std::string image;
  // Every byte value 0 to 255 appears, so any text conversion or cut at a zero byte would change
  // the compared result.
  for (int i = 0; i < 256; ++i)
    image.push_back(static_cast<char>(i));
  // The explicit length 10 keeps the two trailing zero bytes that construction from a plain
  // literal would drop.
  image += std::string("\x89PNG\r\n\x1a\n\0\0", 10);
  answer_with({200, image, "image/png"});

  auto bytes = ai_stability_text2image("A kampung house at dusk, \"watercolour\"");
  ASSERT_TRUE(bytes) << bytes.error();
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), image);

  const auto got = received();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].path, "/v2beta/stable-image/generate/text-to-image");
  EXPECT_EQ(got[0].header("Authorization"), "Bearer sk-stability-789");
  EXPECT_EQ(got[0].header("Accept"), "image/*");
  EXPECT_TRUE(got[0].header("Content-Type").starts_with("multipart/form-data; boundary="))
      << got[0].header("Content-Type");
  // Three plain form fields in this fixed order, each without a content type or filename.
  ASSERT_EQ(got[0].parts.size(), 3u);
  const std::pair<std::string, std::string> expected[] = {
      {"prompt", "A kampung house at dusk, \"watercolour\""},
      {"output_format", "png"},
      {"aspect_ratio", "1:1"}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(got[0].parts[i].name, expected[i].first);
    EXPECT_EQ(got[0].parts[i].content, expected[i].second);
    EXPECT_EQ(got[0].parts[i].content_type, "");
    EXPECT_EQ(got[0].parts[i].filename, "");
  }

  // An empty 200 image body is an empty byte vector, not an error.
  answer_with({200, "", "image/png"});
  auto empty = ai_stability_text2image("p");
  ASSERT_TRUE(empty) << empty.error();
  EXPECT_TRUE(empty->empty());
}

TEST_F(AiService, StatusOutside2xxIsReportedWhateverTheBody) {
  // The body is a valid chat answer, so only the status decides; each connector must report
  // exactly "API returned HTTP <status>" with nothing appended, for statuses both above and below
  // the 2xx range.
  for (int status : {503, 401, 302, 199}) {
    SCOPED_TRACE(status);
    answer_with({status, R"({"choices":[{"message":{"content":"ignored"}}]})"});
    const std::string expected = "API returned HTTP " + std::to_string(status);
    EXPECT_EQ(error_of(ai_groq_complete("p", "m")), expected);
    EXPECT_EQ(error_of(ai_hf_infer("p", "m")), expected);
    EXPECT_EQ(error_of(ai_stability_text2image("p")), expected);
  }
}

void expect_missing_configuration() {
  EXPECT_EQ(error_of(ai_groq_complete("p", "m")),
            "missing configuration: 'groq.key' (set it in Admin \u2192 Integrations)");
  EXPECT_EQ(error_of(ai_hf_infer("p", "m")),
            "missing configuration: 'hf.token' (set it in Admin \u2192 Integrations)");
  EXPECT_EQ(error_of(ai_stability_text2image("p")),
            "missing configuration: 'stability.key' (set it in Admin \u2192 Integrations)");
}

// An empty stored key and an absent row must both give the same missing-configuration error.
TEST_F(AiService, MissingKeyMeansNoRequestLeaves) {
  for (auto key : {kGroqKeySetting, kHfTokenSetting, kStabilityKeySetting})
    store(key, "");
  expect_missing_configuration();
  {
    // While this inner sandbox lives, the connectors see a store with no rows at all.
    test::DataSandbox never_configured;  // no rows at all
    expect_missing_configuration();
  }
  EXPECT_TRUE(received().empty());
}

TEST_F(AiService, KeysWithControlCharactersAreRefusedWithoutARequest) {
  // Carriage return with line feed, another low control byte, a tab and the delete byte are each
  // refused before sending.
  for (const std::string& key : {std::string("gsk_abc\r\nX-Injected: 1"), std::string("gsk_abc\x01"),
                                 std::string("gsk\tabc"), std::string("gsk_abc\x7f")}) {
    store(kGroqKeySetting, key);
    const auto error = error_of(ai_groq_complete("p", "m"));
    EXPECT_EQ(error, "network error: builder error: the service key holds a control character");
    // The message must not echo the key, checked by searching for its prefix.
    EXPECT_EQ(error.find("gsk"), std::string::npos);
  }
  EXPECT_TRUE(received().empty());
}

TEST_F(AiService, AnswerBreakingOffMidwayIsABodyError) {
  // break_off makes the body end early; the image connector reports a network error, while the
  // chat connector reports the same body error as an unexpected API response.
  answer_with({200, "\x89PNG partial", "image/png", true});
  const auto image_error = error_of(ai_stability_text2image("p"));
  EXPECT_TRUE(image_error.starts_with("network error: request or response body error")) << image_error;

  answer_with({200, R"({"choices":[{"message":)", "application/json", true});
  const auto chat_error = error_of(ai_groq_complete("p", "m"));
  EXPECT_TRUE(chat_error.starts_with("unexpected API response: request or response body error"))
      << chat_error;
}

TEST_F(AiService, UntrustedCertificateIsRefused) {
  // With the CA file setting emptied, the handshake with the server's certificate fails, and the
  // error names the full request URL.
  store("test.ca_file", "");
  const auto error = error_of(ai_groq_complete("p", "m"));
  EXPECT_TRUE(error.starts_with("network error: error sending request for url (" +
                                url("/openai/v1/chat/completions") + ")"))
      << error;
  EXPECT_TRUE(received().empty());
}

TEST_F(AiService, KeyEchoedByTheServiceNeverReachesTheErrorText) {
  // The reply is an unterminated JSON string that begins with the key, so the decoding error text
  // must not quote the body.
  answer_with({200, "\"gsk_test-Key.123 is not allowed"});
  const auto error = error_of(ai_groq_complete("p", "m"));
  EXPECT_TRUE(error.starts_with("unexpected API response: error decoding response body")) << error;
  EXPECT_EQ(error.find("gsk_test-Key.123"), std::string::npos) << error;
}

}  // namespace
}  // namespace orv::integrations
