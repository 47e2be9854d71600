/*
 * Checks the figures kept for each loop and the text lines made from them. Frame times go in
 * through FrameStats::Add, Summaries groups them by loop and works out the mean, percentiles and
 * maximum, and the format functions turn summaries into bench output. Percentile and the bench
 * line are also tested alone, on hand-made input.
 */
#include "engine/app/frame_stats.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

struct PercentileCase {
  // In ascending order, since the rank is used as a position in this list.
  std::vector<double> sorted;
  double percent;
  double expected;
};

class PercentileTest : public testing::TestWithParam<PercentileCase> {};

TEST_P(PercentileTest, IsTheNearestRank) {
  EXPECT_DOUBLE_EQ(Percentile(GetParam().sorted, GetParam().percent), GetParam().expected);
}

// 1, 2, ..., n.
std::vector<double> Ramp(int n) {
  std::vector<double> values(static_cast<size_t>(n));
  std::iota(values.begin(), values.end(), 1.0);
  return values;
}

// The rank is percent / 100 * n rounded up, counting from 1: 95% of 10 is 9.5, so the tenth value,
// and 99% of 201 is 198.99, so the 199th. The result is one of the values, not a blend: {1, 2} at
// 50% gives 1, not 1.5. An empty list gives 0.
INSTANTIATE_TEST_SUITE_P(Ranks, PercentileTest,
                         testing::Values(PercentileCase{{}, 50.0, 0.0}, PercentileCase{{7.0}, 50.0, 7.0},
                                         PercentileCase{{7.0}, 99.0, 7.0}, PercentileCase{{1.0, 2.0}, 50.0, 1.0},
                                         PercentileCase{{1.0, 2.0}, 95.0, 2.0}, PercentileCase{Ramp(100), 50.0, 50.0},
                                         PercentileCase{Ramp(100), 95.0, 95.0}, PercentileCase{Ramp(100), 99.0, 99.0},
                                         PercentileCase{Ramp(100), 100.0, 100.0},
                                         PercentileCase{Ramp(10), 95.0, 10.0}, PercentileCase{Ramp(10), 50.0, 5.0},
                                         PercentileCase{Ramp(201), 99.0, 199.0}));

TEST(FrameStatsTest, SummarisesEachLoopInTheOrderItFirstRan) {
  FrameStats stats;
  EXPECT_TRUE(stats.Empty());
  EXPECT_TRUE(stats.Summaries().empty());
  // The two loops are interleaved and their times unsorted, so Summaries has to group and sort
  // them itself.
  stats.Add("menu", 4.0);
  stats.Add("race", 30.0);
  stats.Add("menu", 2.0);
  stats.Add("race", 10.0);
  stats.Add("menu", 6.0);
  stats.Add("race", 20.0);
  stats.Add("race", 40.0);
  EXPECT_FALSE(stats.Empty());

  const std::vector<FrameSummary> summaries = stats.Summaries();
  ASSERT_EQ(summaries.size(), 2u);
  EXPECT_EQ(summaries[0].loop, "menu");
  EXPECT_EQ(summaries[0].frames, 3u);
  EXPECT_DOUBLE_EQ(summaries[0].meanMs, 4.0);
  EXPECT_DOUBLE_EQ(summaries[0].p50Ms, 4.0);
  // Sorted times are 2, 4, 6; 95% of 3 is 2.85, so rank 3.
  EXPECT_DOUBLE_EQ(summaries[0].p95Ms, 6.0);
  EXPECT_DOUBLE_EQ(summaries[0].maxMs, 6.0);
  EXPECT_EQ(summaries[1].loop, "race");
  EXPECT_EQ(summaries[1].frames, 4u);
  EXPECT_DOUBLE_EQ(summaries[1].meanMs, 25.0);
  // Rank 2 of 10, 20, 30, 40, which is why the median differs from the mean of 25.
  EXPECT_DOUBLE_EQ(summaries[1].p50Ms, 20.0);
  EXPECT_DOUBLE_EQ(summaries[1].p99Ms, 40.0);
  EXPECT_DOUBLE_EQ(summaries[1].maxMs, 40.0);
}

TEST(FrameStatsTest, BenchLineHasEveryFigureInOrder) {
  FrameSummary summary;
  summary.loop = "startup";
  summary.frames = 1;
  summary.meanMs = 12.5;
  summary.p50Ms = 12.5;
  summary.p95Ms = 13.0;
  summary.p99Ms = 14.25;
  summary.maxMs = 15.0;
  EXPECT_EQ(FormatBenchLine(summary),
            "bench: startup frames 1 mean_ms 12.500 p50_ms 12.500 p95_ms 13.000 p99_ms 14.250 max_ms 15.000");
}

TEST(FrameStatsTest, BenchLineKeepsALongLoopNameWhole) {
  FrameSummary summary;
  // Far longer than a usual name, so that a line cut to a fixed length would lose its figures and
  // fail.
  summary.loop = std::string(300, 'l');
  summary.frames = 2;
  const std::string line = FormatBenchLine(summary);
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test. The times were not set, so it also shows that they start at zero.
  EXPECT_EQ(line.rfind("bench: " + summary.loop + " frames 2 mean_ms 0.000", 0), 0u);
  EXPECT_TRUE(line.ends_with("max_ms 0.000"));
}

}  // namespace

TEST(FrameStatsTest, RatioLineComparesTheMediansOfTwoLoops) {
  FrameStats stats;
  for (const double ms : {30.0, 31.0, 90.0}) stats.Add("race", ms);
  for (const double ms : {2.0, 2.5, 9.0}) stats.Add("reference", ms);
  const std::vector<FrameSummary> summaries = stats.Summaries();
  // The medians are 31 and 2.5, and 31 / 2.5 = 12.40. The slow frames of 90 and 9 ms do not move
  // it, as they would a ratio of means.
  EXPECT_EQ(FormatRatioLine(summaries, "race", "reference"), "bench: race/reference p50_ratio 12.40");
  EXPECT_EQ(FormatRatioLine(summaries, "menu", "reference"), "");  // no menu frames
  // A missing loop on either side gives an empty line, so no ratio is made without both medians.
  EXPECT_EQ(FormatRatioLine(summaries, "race", "missing"), "");
}
