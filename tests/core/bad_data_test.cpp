// The one log line per damaged file, and the log's hold before it is started.
#include "engine/core/bad_data.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "tests/support/temp_dir.h"

namespace {

using quellor::test::TempWorkDir;

// The line is written as the report is destroyed, when the number of faults is final: 5000 notes
// give the first one's text and 5000 - 1 = 4999 more. A report without notes writes nothing.
TEST(BadData, AReportNamesTheFileOnceWithItsFirstFaultAndTheCountOfTheRest) {
  struct Case {
    int faults;
    const char* logged;
  };
  for (const Case& c : {Case{0, ""}, Case{1, "Bad data: Data\\x.dat: fault 1\n"},
                        Case{2, "Bad data: Data\\x.dat: fault 1 (and 1 more)\n"},
                        Case{5000, "Bad data: Data\\x.dat: fault 1 (and 4999 more)\n"}}) {
    // A fresh folder for each case, as the log is appended to and an earlier case's line would
    // still be in it.
    TempWorkDir dir;
    {
      t4kBadData report("Data\\x.dat");
      EXPECT_FALSE(report.Any());
      for (int n = 1; n <= c.faults; ++n) report.Note("fault %d", n);
      EXPECT_EQ(report.Any(), c.faults > 0);
      EXPECT_EQ(dir.ReadFile("t4klog.txt"), "") << "written only when the report is done";
    }
    EXPECT_EQ(dir.ReadFile("t4klog.txt"), c.logged) << c.faults;
  }
}

TEST(BadData, AFileRejectedWholeIsLoggedAtOnce) {
  TempWorkDir dir;
  t4kLogBadData("Vexa.res", "not a resource archive (%d bytes)", 7);
  EXPECT_EQ(dir.ReadFile("t4klog.txt"), "Bad data: Vexa.res: not a resource archive (7 bytes)\n");
}

TEST(BadData, AVeryLongFaultIsCutNotLost) {
  TempWorkDir dir;
  t4kLogBadData("f", "%s", std::string(5000, 'x').c_str());
  const std::string log = dir.ReadFile("t4klog.txt");
  EXPECT_EQ(log.rfind("Bad data: f: xxx", 0), 0u);
  EXPECT_LT(log.size(), 1024u);
  // The cut falls in the fault's text and spares the line end, so the next message still starts on
  // its own line. A bare t4kLogPrint of this length loses its newline.
  EXPECT_EQ(log.back(), '\n');
}

TEST(LogHold, HeldMessagesFollowTheBannerInOrderAndAreCapped) {
  TempWorkDir dir;
  dir.WriteFile("t4klog.txt", "an earlier run\n");
  t4kLogHold();
  // The calls past the cap return 1 as well, so the result doesn't tell a caller that its message
  // was dropped.
  for (int n = 0; n < 300; ++n) EXPECT_EQ(t4kLogPrint("held %d\n", n), 1);
  EXPECT_EQ(dir.ReadFile("t4klog.txt"), "an earlier run\n");  // nothing written yet
  t4kLogStart();
  t4kLogPrint("after\n");
  const std::string log = dir.ReadFile("t4klog.txt");
  const size_t first = log.find("\n\nheld 0\nheld 1\n");
  ASSERT_NE(first, std::string::npos) << log;
  // Messages 0 to 255 are kept, 256 in all, and 300 - 256 = 44 are only counted.
  EXPECT_NE(log.find("held 255\nT4K: 44 more early messages were not kept\nafter\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("held 256"), std::string::npos);
  EXPECT_EQ(log.find("an earlier run"), std::string::npos);
}

// Without t4kLogStart there is neither a banner nor a truncation, so the earlier run's text stays
// in front.
TEST(LogHold, ReleasingAppendsWhatWasHeldWithoutAStart) {
  TempWorkDir dir;
  dir.WriteFile("t4klog.txt", "an earlier run\n");
  t4kLogHold();
  t4kLogPrint("held\n");
  t4kLogReleaseHeld();
  t4kLogPrint("after\n");
  EXPECT_EQ(dir.ReadFile("t4klog.txt"), "an earlier run\nheld\nafter\n");
  t4kLogReleaseHeld();  // nothing held: nothing happens
  EXPECT_EQ(dir.ReadFile("t4klog.txt"), "an earlier run\nheld\nafter\n");
}

}  // namespace
