// Feeds arbitrary bytes to the intake classifier as a file name and a document
// text (split at the first NUL byte). The answer must be one of the six
// document types, and nothing past the 2000th character of the text may
// change it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "modules/intake/classify.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto split = input.find('\0');
  const auto name = input.substr(0, split);
  const auto text = split == std::string_view::npos ? std::string_view{} : input.substr(split + 1);

  using namespace orv::intake;
  const auto type = classify_doc_type(name, text);
  if (type != kFinancialStatements && type != kSsmAnnualReturn && type != kTaxFilings && type != kPayroll &&
      type != kGovernanceDocs && type != kOtherDocType) {
    std::abort();
  }
  if (category_of_doc_type(type).empty()) std::abort();

  // Whatever follows 2000 more characters must not move the answer, however
  // much it would score.
  std::string padded(text);
  padded.append(2000, ' ');
  const auto before = classify_doc_type(name, padded);
  if (classify_doc_type(name, padded + " annual return payroll epf ssm") != before) std::abort();
  return 0;
}
