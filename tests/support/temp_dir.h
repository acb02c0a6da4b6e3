// A fresh folder per test, removed afterwards, and the environment pointed
// into it so no test touches the real data folders.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace orv::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Sets environment variables for its lifetime and restores them after.
class ScopedEnv {
 public:
  ScopedEnv() = default;
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  void set(const std::string& name, const std::string& value);
  void unset(const std::string& name);

 private:
  void remember(const std::string& name);
  std::map<std::string, std::optional<std::string>> saved_;
};

// A temporary folder with HOME, XDG_* and every ORVELLINE_*_DIR inside it.
class DataSandbox {
 public:
  DataSandbox();
  const std::filesystem::path& root() const { return dir_.path(); }
  std::filesystem::path auth_dir() const { return dir_.path() / "auth"; }
  ScopedEnv& env() { return env_; }

 private:
  TempDir dir_;
  ScopedEnv env_;
};

}  // namespace orv::test
