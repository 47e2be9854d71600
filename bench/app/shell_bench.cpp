// Costs of the shell that every frame pays: the frame-loop pumping with nothing pending
// and with a burst of input, and summarising a race's worth of frame times at exit.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/app/frame_stats.h"
#include "engine/app/shell.h"
#include "engine/platform/input_script.h"
#include "engine/platform/message_queue.h"

namespace {

// The main window made once for the pumping benchmarks, headless unless told otherwise.
bool EnsureMainWindow() {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  static const bool made = CreateMainWindow() == 1;
  return made;
}

void BM_PumpFrameMessageIdle(benchmark::State& state) {
  if (!EnsureMainWindow()) {
    state.SkipWithError("no window");
    return;
  }
  platform::DiscardMessages();
  for (auto _ : state) benchmark::DoNotOptimize(PumpFrameMessage());
}
BENCHMARK(BM_PumpFrameMessageIdle);

void BM_PumpFrameMessageMouseBurst(benchmark::State& state) {
  if (!EnsureMainWindow()) {
    state.SkipWithError("no window");
    return;
  }
  // A burst of cursor motion, as a fast mouse delivers between two frames.
  const int64_t moves = state.range(0);
  std::string text;
  for (int64_t move = 0; move < moves; ++move)
    text += "0 mousemove " + std::to_string(move % 300) + " " + std::to_string(move % 200) + "\n";
  const std::string path = "/tmp/quellor-bench-burst-" + std::to_string(moves) + ".txt";
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) {
    state.SkipWithError("can't write the script");
    return;
  }
  std::fputs(text.c_str(), file);
  std::fclose(file);
  for (auto _ : state) {
    state.PauseTiming();
    platform::InputScript script;
    script.Load(path);
    script.PushDueEvents(0);
    state.ResumeTiming();
    benchmark::DoNotOptimize(PumpFrameMessage());
  }
  state.SetItemsProcessed(state.iterations() * moves);
  std::remove(path.c_str());
}
BENCHMARK(BM_PumpFrameMessageMouseBurst)->Arg(16)->Arg(128);

void BM_FrameStatsRaceSummary(benchmark::State& state) {
  FrameStats stats;
  // A 5400-frame race with its menus either side.
  for (int frame = 0; frame < 5400; ++frame) stats.Add("race", 16.0 + (frame * 7919 % 97) / 10.0);
  for (int frame = 0; frame < 600; ++frame) stats.Add("menu", 8.0 + (frame % 13));
  for (auto _ : state) {
    for (const FrameSummary& summary : stats.Summaries()) benchmark::DoNotOptimize(FormatBenchLine(summary));
  }
}
BENCHMARK(BM_FrameStatsRaceSummary);

}  // namespace
