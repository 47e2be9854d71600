#pragma once
// Frame-time statistics of the run (--bench): the wall time of every presented frame,
// kept per frame loop ("startup", "menu", "race"...), summarised at exit as
// "bench: <loop> frames <N> mean_ms <x> p50_ms <x> p95_ms <x> p99_ms <x> max_ms <x>".

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// One loop's figures.
struct FrameSummary {
  std::string loop;
  size_t frames = 0;
  double meanMs = 0.0;
  double p50Ms = 0.0;
  double p95Ms = 0.0;
  double p99Ms = 0.0;
  double maxMs = 0.0;
};

class FrameStats {
public:
  // Records one presented frame of the loop that took frameMs of wall time.
  void Add(std::string_view loop, double frameMs);

  // One summary per loop that recorded a frame, in the order the loops first ran.
  std::vector<FrameSummary> Summaries() const;

  // True when no frame has been recorded.
  bool Empty() const { return loops_.empty(); }

private:
  struct LoopSamples {
    std::string loop;
    std::vector<double> frameMs;
  };
  std::vector<LoopSamples> loops_;
};

// The nearest-rank percentile (0 < percent <= 100) of samples sorted ascending; 0 for none.
double Percentile(const std::vector<double>& sortedSamples, double percent);

// The summary as its "bench: ..." line, without a line end.
std::string FormatBenchLine(const FrameSummary& summary);

// "bench: <loop>/<reference> p50_ratio <x>": how many reference frames one frame of the
// loop costs at the median; empty when either loop has no frames.
std::string FormatRatioLine(const std::vector<FrameSummary>& summaries, std::string_view loop,
                            std::string_view reference);
