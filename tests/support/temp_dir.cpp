/*
 * Gives tests an isolated filesystem and environment. TempDir creates a unique folder and deletes
 * it on destruction. ScopedEnv saves each variable's first value before changing it and puts it
 * back afterwards. DataSandbox combines the two to point the home, XDG and program data variables
 * into subfolders.
 */
#include "temp_dir.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

namespace orv::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "orv-test-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in the buffer in place, so pattern holds the created path
  // afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::filesystem::remove_all(path_, ec);
}

void ScopedEnv::remember(const std::string& name) {
  // Only the first change of a name is saved, so setting A and then B still restores the value
  // from before A, or removes the variable if it was absent.
  if (saved_.contains(name)) return;
  const char* old = std::getenv(name.c_str());
  saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
}

void ScopedEnv::set(const std::string& name, const std::string& value) {
  remember(name);
  setenv(name.c_str(), value.c_str(), 1);
}

void ScopedEnv::unset(const std::string& name) {
  remember(name);
  unsetenv(name.c_str());
}

ScopedEnv::~ScopedEnv() {
  for (const auto& [name, value] : saved_) {
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
}

// Members are destroyed in reverse order, so env_ restores the variables before dir_ removes the
// folder.
DataSandbox::DataSandbox() {
  const auto root = dir_.path();
  env_.set("HOME", root / "home");
  env_.set("XDG_DATA_HOME", root / "data");
  env_.set("XDG_CONFIG_HOME", root / "config");
  env_.set("XDG_CACHE_HOME", root / "cache");
  env_.set("ORVELLINE_AUTH_DIR", root / "auth");
  env_.set("ORVELLINE_LEDGER_DIR", root / "ledgers");
  env_.set("ORVELLINE_EVAL_DIR", root / "eval");
  env_.set("ORVELLINE_REPORTS_DIR", root / "reports");
}

}  // namespace orv::test
