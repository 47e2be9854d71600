/*
 * Keeps every sample under its loop's name and works out figures only when asked. Add stores,
 * Summaries reduces each loop's samples to one record, and the two format functions turn those
 * records into output lines.
 */
#include "engine/app/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

void FrameStats::Add(std::string_view loop, double frameMs) {
  auto found = std::find_if(loops_.begin(), loops_.end(),
                            [&](const LoopSamples& samples) { return samples.loop == loop; });
  if (found == loops_.end()) {
    loops_.push_back({std::string(loop), {}});
    // Looked up anew because push_back may move the elements and invalidate the old iterator.
    found = loops_.end() - 1;
  }
  found->frameMs.push_back(frameMs);
}

std::vector<FrameSummary> FrameStats::Summaries() const {
  std::vector<FrameSummary> summaries;
  for (const LoopSamples& samples : loops_) {
    // Sorts a copy, so the stored samples keep the order in which they were recorded.
    std::vector<double> sorted = samples.frameMs;
    std::sort(sorted.begin(), sorted.end());
    FrameSummary summary;
    summary.loop = samples.loop;
    summary.frames = sorted.size();
    // The division and the later back() need at least one sample. That holds because Add never
    // creates an entry without putting a sample in it.
    summary.meanMs = std::accumulate(sorted.begin(), sorted.end(), 0.0) / static_cast<double>(sorted.size());
    summary.p50Ms = Percentile(sorted, 50.0);
    summary.p95Ms = Percentile(sorted, 95.0);
    summary.p99Ms = Percentile(sorted, 99.0);
    summary.maxMs = sorted.back();
    summaries.push_back(summary);
  }
  return summaries;
}

double Percentile(const std::vector<double>& sortedSamples, double percent) {
  if (sortedSamples.empty()) return 0.0;
  // The smallest sample with at least percent of all samples at or below it.
  const double rank = std::ceil(percent / 100.0 * static_cast<double>(sortedSamples.size()));
  // The rank counts from 1, the index from 0. With 10 samples, 50 percent gives rank 5 and index
  // 4; 95 percent gives 9.5, rounded up to rank 10, which is the largest sample.
  const size_t index = static_cast<size_t>(std::clamp(rank, 1.0, static_cast<double>(sortedSamples.size()))) - 1;
  return sortedSamples[index];
}

std::string FormatBenchLine(const FrameSummary& summary) {
  char figures[192];
  std::snprintf(figures, sizeof figures, " frames %zu mean_ms %.3f p50_ms %.3f p95_ms %.3f p99_ms %.3f max_ms %.3f",
                summary.frames, summary.meanMs, summary.p50Ms, summary.p95Ms, summary.p99Ms, summary.maxMs);
  return "bench: " + summary.loop + figures;
}

std::string FormatRatioLine(const std::vector<FrameSummary>& summaries, std::string_view loop,
                            std::string_view reference) {
  // The pointers lead into summaries, so they are good only while that vector is unchanged.
  const auto find = [&](std::string_view name) -> const FrameSummary* {
    for (const FrameSummary& summary : summaries)
      if (summary.loop == name && summary.frames > 0) return &summary;
    return nullptr;
  };
  const FrameSummary* measured = find(loop);
  const FrameSummary* base = find(reference);
  if (measured == nullptr || base == nullptr || base->p50Ms <= 0.0) return {};
  char figure[64];
  // Medians of 12 ms and 0.5 ms give 24.00. The test above keeps a zero median out of the divisor.
  std::snprintf(figure, sizeof figure, " p50_ratio %.2f", measured->p50Ms / base->p50Ms);
  return "bench: " + std::string(loop) + "/" + std::string(reference) + figure;
}
