// Differential fuzzing of the streamed reading of ledger batches: for any body
// text, a command that reads its lists of records as they stream (the quick
// way for plain lists) must answer exactly what it answers for the same body
// parsed whole first.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/dispatcher.h"
#include "app/json_body.h"
#include "app/registry.h"
#include "records/ledger.h"

namespace {

using orv::records::MissingFieldReport;
using orv::records::RawRecord;

orv::app::Registry batch_probe() {
  using namespace orv::app;
  Registry r;
  r.add(sync(
      "probe_batch", access::anyone,
      [](std::string company, std::vector<RawRecord> rows, std::vector<MissingFieldReport> findings) {
        return orv::records::BatchValidationReport{company, findings.size(), std::move(rows), std::move(findings),
                                                   true};
      },
      arg<std::string>("company"), arg<std::vector<RawRecord>>("records"),
      arg<std::vector<MissingFieldReport>>("findings")));
  return r;
}

orv::app::Answer answer_of(orv::app::Dispatcher& dispatcher, orv::app::Body body) {
  orv::app::Answer answer;
  dispatcher.invoke("probe_batch", std::move(body), [&answer](orv::app::Answer a) { answer = std::move(a); });
  return answer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static orv::app::Dispatcher dispatcher(orv::app::Services{}, batch_probe());
  const std::string text(reinterpret_cast<const char*>(data), size);
  // Held as the transports hold a body: with room behind it.
  const auto streamed = answer_of(dispatcher, orv::app::JsonText{orv::app::held_body_text(text)});
  auto parsed = orv::app::parse_json_body(text);
  orv::app::Answer expected;
  if (parsed) {
    expected = answer_of(dispatcher, std::move(*parsed));
  } else {
    expected = orv::app::Answer{false, nlohmann::json(parsed.error()).dump()};
  }
  if (streamed != expected) {
    std::fprintf(stderr, "streamed %s\nparsed   %s\n", streamed.json.c_str(), expected.json.c_str());
    std::abort();
  }
  return 0;
}
