// Peak memory of the largest legitimate call: an audit PDF at its 25 MiB
// limit saved through save_audit_pdf_file, its bytes sent as the page sends
// them (a JSON array of numbers, about 90 MiB of text), through the loopback
// transport of the real program (orvelline --serve beside this benchmark).
// Prints the server's peak resident memory above its idle size beside ten
// times the PDF's size.
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include <nlohmann/json.hpp>

#include "modules/report/pdf_bytes.h"

extern char** environ;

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

int fail(const std::string& why) {
  std::fprintf(stderr, "large_save: %s\n", why.c_str());
  return 1;
}

}  // namespace

int main() {
  char folder[] = "/tmp/orvelline-large-save-XXXXXX";
  if (!mkdtemp(folder)) return fail("no temporary folder");
  const fs::path root = folder;
  for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "ORVELLINE_AUTH_DIR"}) {
    setenv(name, (root / name).c_str(), 1);
  }
  const fs::path target = root / "Large Audit.pdf";
  std::ofstream(root / "dialogs") << nlohmann::json(target.string()).dump() << "\n";
  setenv("ORVELLINE_TEST_DIALOGS", (root / "dialogs").c_str(), 1);

  const std::string program = (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "orvelline").string();
  int out[2];
  if (pipe(out) != 0) return fail("no pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("--serve"), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) != 0) return fail("cannot start " + program);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  FILE* server_out = fdopen(out[0], "r");
  char line[512] = {};
  std::smatch m;
  const std::string first = std::fgets(line, sizeof line, server_out) ? line : "";
  if (!std::regex_search(first, m, std::regex(R"(:(\d+)/\?token=([0-9a-f]+))"))) return fail("no first line");
  httplib::Client client("127.0.0.1", std::stoi(m[1]));
  client.set_read_timeout(300, 0);
  client.set_write_timeout(300, 0);
  const httplib::Headers token{{"X-Orvelline-Token", m[2]}};
  auto command = [&](const std::string& name, const std::string& body) {
    auto answer = client.Post("/ipc/" + name, token, body, "application/json");
    return answer && answer->status == 200;
  };
  if (!command("auth_create_firm", R"({"name":"Bench Firm"})") ||
      !command("auth_create_user", R"({"req":{"username":"admin","password":"Bench-pass-42","displayName":"A",)"
                                   R"("role":"admin","firmId":1}})") ||
      !command("auth_login", R"({"username":"admin","password":"Bench-pass-42"})")) {
    return fail("could not sign in");
  }

  std::string body = R"({"fileName":"Large Audit","pdfBytes":[37,80,68,70)";
  std::uint32_t state = 12345;
  for (size_t i = 4; i < orv::report::kPdfByteLimit; ++i) {
    state = state * 1664525u + 1013904223u;
    body += ',';
    body += std::to_string(state >> 24);
  }
  body += "]}";

  const double idle_mb = status_mb(pid, "VmRSS:");
  std::ofstream("/proc/" + std::to_string(pid) + "/clear_refs") << "5";  // the peak starts again from here
  const bool saved = command("save_audit_pdf_file", body);
  const double peak_mb = status_mb(pid, "VmHWM:");
  const double pdf_mb = orv::report::kPdfByteLimit / 1048576.0;

  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  fclose(server_out);
  const bool whole = saved && fs::file_size(target) == orv::report::kPdfByteLimit;
  fs::remove_all(root);
  if (!whole) return fail("the PDF was not saved");
  std::printf("saving a %.0f MiB PDF (%.0f MiB of JSON) through the loopback transport:\n", pdf_mb,
              body.size() / 1048576.0);
  std::printf("  server peak above idle %7.1f MiB   (limit %.0f MiB, ten times the PDF; idle %.1f MiB, peak %.1f MiB)\n",
              peak_mb - idle_mb, 10 * pdf_mb, idle_mb, peak_mb);
  return 0;
}
