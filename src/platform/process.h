// Running an outside program and capturing what it prints: an argument
// vector handed to the program as is (never through a shell), standard input
// from /dev/null, and a time limit after which the program (with anything it
// started) is ended.
#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "core/result.h"

namespace orv::platform {

struct ProcessRun {
  // The exit status when the program exited; -1 when a signal ended it.
  int exit_status = -1;
  std::string out;  // standard output
  std::string err;  // standard error
  bool succeeded() const { return exit_status == 0; }
};

struct ProcessError {
  enum class Kind { NotStarted, TimedOut, Io };
  Kind kind;
  int code = 0;  // errno for NotStarted and Io
  std::string display() const;
};

struct ProcessOptions {
  std::chrono::milliseconds time_limit{std::chrono::minutes(5)};
  // Set in the program's environment on top of this process's own.
  std::vector<std::pair<std::string, std::string>> environment{};
};

// `program` with a "/" is that file; a bare name is looked up on PATH.
// `args` follow the program name.
Result<ProcessRun, ProcessError> run_process(const std::string& program, const std::vector<std::string>& args,
                                             const ProcessOptions& options);

}  // namespace orv::platform
