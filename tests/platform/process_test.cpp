// Running outside programs: arguments reach the program untouched, outputs
// are captured apart, standard input is empty and a hung program (with its
// children) is ended at the time limit.
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/process.h"

namespace orv::platform {
namespace {

using namespace std::chrono_literals;

ProcessOptions limit(std::chrono::milliseconds ms) { return ProcessOptions{.time_limit = ms}; }

TEST(RunProcess, CapturesBothOutputsAndTheExitStatus) {
  auto run = run_process("sh", {"-c", "printf out; printf err >&2; exit 7"}, limit(10s));
  ASSERT_TRUE(run) << run.error().display();
  EXPECT_EQ(run->out, "out");
  EXPECT_EQ(run->err, "err");
  EXPECT_EQ(run->exit_status, 7);
  EXPECT_FALSE(run->succeeded());
}

TEST(RunProcess, ArgumentsAreNeverReadByAShell) {
  auto run = run_process("printf", {"[%s]", "a b", "$(id); echo x", "*"}, limit(10s));
  ASSERT_TRUE(run);
  EXPECT_EQ(run->out, "[a b][$(id); echo x][*]");
  EXPECT_TRUE(run->succeeded());
}

TEST(RunProcess, StandardInputIsEmptyAndTheEnvironmentCarriesExtras) {
  auto run = run_process("sh", {"-c", "cat; printf \"$ORV_PROBE\""},
                         ProcessOptions{.time_limit = 10s, .environment = {{"ORV_PROBE", "set"}}});
  ASSERT_TRUE(run);
  EXPECT_EQ(run->out, "set");
}

TEST(RunProcess, LargeOutputOnBothStreamsDoesNotBlock) {
  auto run = run_process("sh", {"-c", "head -c 300000 /dev/zero; head -c 300000 /dev/zero >&2"}, limit(30s));
  ASSERT_TRUE(run);
  EXPECT_EQ(run->out.size(), 300000u);
  EXPECT_EQ(run->err.size(), 300000u);
}

TEST(RunProcess, AHungProgramAndItsChildrenAreEndedAtTheLimit) {
  const auto started = std::chrono::steady_clock::now();
  // The child keeps the output open after the shell is gone.
  auto run = run_process("sh", {"-c", "sleep 60 & exec sleep 60"}, limit(200ms));
  EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
  ASSERT_FALSE(run);
  EXPECT_EQ(run.error().kind, ProcessError::Kind::TimedOut);
}

TEST(RunProcess, AMissingProgramIsNotStarted) {
  for (const char* program : {"orvelline-no-such-program", "/nonexistent/program"}) {
    SCOPED_TRACE(program);
    auto run = run_process(program, {}, limit(10s));
    ASSERT_FALSE(run);
    EXPECT_EQ(run.error().kind, ProcessError::Kind::NotStarted);
  }
}

}  // namespace
}  // namespace orv::platform
