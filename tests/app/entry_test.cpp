/*
 * Checks that RunGuarded turns the outcome of a program body into an exit status and a message on
 * standard error. Each row supplies a body that returns a status or throws, and the test compares
 * both results exactly.
 */
#include "engine/app/entry.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "engine/app/frame_monitor.h"

namespace {

struct GuardCase {
  const char* name;
  std::function<int()> body;
  int status;
  std::string err;  // what standard error must say; empty: nothing at all
};

class RunGuardedTest : public testing::TestWithParam<GuardCase> {};

TEST_P(RunGuardedTest, TurnsWhatTheBodyDidIntoAStatusAndAMessage) {
  // Capturing has to start before the body runs, and fetching the text ends it, so the checks
  // below print normally.
  testing::internal::CaptureStderr();
  const int status = RunGuarded(GetParam().body);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, GetParam().status);
  EXPECT_EQ(err, GetParam().err);
}

// Bodies that only throw spell out "-> int", as their return type would otherwise be deduced as
// void and not fit the std::function. Statuses are written as numbers, which pins the values of
// the exit constants.
INSTANTIATE_TEST_SUITE_P(
    Bodies, RunGuardedTest,
    testing::Values(
        GuardCase{"NormalQuit", [] { return kExitNormal; }, 0, ""},
        GuardCase{"FailedStartUp", [] { return kExitFailure; }, 1, ""},
        GuardCase{"ThrownText", []() -> int { throw "Can't load track 004"; }, 1, "Exception: Can't load track 004\n"},
        GuardCase{"ThrownWritableText",
                  []() -> int {
                    // Static because the thrown pointer is read after the body has been left, when
                    // a local array would be gone.
                    static char text[] = "out of slots";
                    throw static_cast<char*>(text);
                  },
                  1, "Exception: out of slots\n"},
        GuardCase{"StandardException", []() -> int { throw std::runtime_error("no memory left"); }, 1,
                  "Exception: no memory left\n"},
        GuardCase{"FrameLimit", []() -> int { throw FrameLimitReached{5400}; }, 3,
                  "quellor: stopped after 5400 presented frames (--max-frames)\n"},
        GuardCase{"FrameLimitWhileInactive", []() -> int { throw FrameLimitReached{120, 30}; }, 3,
                  "quellor: stopped after 120 presented and 30 inactive frames (--max-frames)\n"}),
    [](const testing::TestParamInfo<GuardCase>& info) { return info.param.name; });

}  // namespace
