// Peak memory of the largest legitimate call: an audit PDF at its 25 MiB
// limit saved through save_audit_pdf_file, its bytes sent as the page sends
// them (a JSON array of numbers, about 90 MiB of text), through the loopback
// transport of the real program (orvelline --serve beside this benchmark).
// Prints the server's peak resident memory above its idle size beside ten
// times the PDF's size.
#include <httplib.h>
#include <sys/types.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "modules/report/pdf_bytes.h"
#include "serve_child.h"

namespace {

namespace fs = std::filesystem;

double status_mb(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with(field)) return std::strtod(line.c_str() + field.size(), nullptr) / 1024.0;
  }
  return 0;
}

}  // namespace

int main() {
  orv::bench::ServeChild server("large_save");
  if (!server.ready()) return 1;
  const fs::path target = server.root() / "Large Audit.pdf";
  std::ofstream(server.dialogs_file()) << nlohmann::json(target.string()).dump() << "\n";
  httplib::Client client("127.0.0.1", server.port());
  client.set_read_timeout(300, 0);
  client.set_write_timeout(300, 0);
  if (!server.sign_in(client)) return server.fail("could not sign in");

  std::string body = R"({"fileName":"Large Audit","pdfBytes":[37,80,68,70)";
  std::uint32_t state = 12345;
  for (size_t i = 4; i < orv::report::kPdfByteLimit; ++i) {
    state = state * 1664525u + 1013904223u;
    body += ',';
    body += std::to_string(state >> 24);
  }
  body += "]}";

  const pid_t pid = server.pid();
  const double idle_mb = status_mb(pid, "VmRSS:");
  std::ofstream("/proc/" + std::to_string(pid) + "/clear_refs") << "5";  // the peak starts again from here
  const bool saved = server.command(client, "save_audit_pdf_file", body);
  const double peak_mb = status_mb(pid, "VmHWM:");
  const double pdf_mb = orv::report::kPdfByteLimit / 1048576.0;

  const bool whole = saved && fs::file_size(target) == orv::report::kPdfByteLimit;
  if (!whole) return server.fail("the PDF was not saved");
  std::printf("saving a %.0f MiB PDF (%.0f MiB of JSON) through the loopback transport:\n", pdf_mb,
              body.size() / 1048576.0);
  std::printf("  server peak above idle %7.1f MiB   (limit %.0f MiB, ten times the PDF; idle %.1f MiB, peak %.1f MiB)\n",
              peak_mb - idle_mb, 10 * pdf_mb, idle_mb, peak_mb);
  return 0;
}
