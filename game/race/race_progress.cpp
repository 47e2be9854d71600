/*
 * Keeps the lap state of one race and decides when a checkpoint counts as passed.
 * ReadCheckpointMark turns a mesh name into a number, AddCheckpoint raises the count of flags a
 * lap needs, and TestCheckpointPass hands an overlap of truck and gate to Pass, which sets flags,
 * charges penalties and starts or ends the lap. Checkpoints must be added before the first pass,
 * since adding one wipes the progress.
 */
#include "game/race/race_progress.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scalar.h"
#include "game/objects/bounding_box.h"
#include "game/race/truck.h"
#include "game/world/lamp.h"

RaceProgress TheRaceProgress;

namespace {

constexpr std::string_view kStartFinishName = "__StartFinish";
constexpr size_t kNumberStart = 6;  // the number begins at the name's seventh character
constexpr float kGlowFade = 0.00025f;
constexpr float kGlowBoost = 1.3f;

}  // namespace

void RaceProgress::AddCheckpoint() {
  passed.fill(0);
  lapInProgress = 0;
  raceStarted = 0;
  ++checkpointCount;
}

void RaceProgress::Pass(int number, bool isStartFinish, float& penaltyMs) {
  if (number < 0 || number >= kMaxCheckpoints) return;
  passed[static_cast<size_t>(number)] = 1;
  // A truck stays in a gate for several frames but pays once, because the first call marks the
  // predecessor. Only the direct predecessor is filled in: driving from 1 straight to 4 marks 3,
  // while 2 stays open and holds the lap open until 2 or 3 is touched.
  if (number > 0 && passed[static_cast<size_t>(number - 1)] == 0) {
    passed[static_cast<size_t>(number - 1)] = 1;
    penaltyMs += static_cast<float>(kSkipPenaltyMs + RandomInt(kSkipPenaltyMs));
  }
  if (!isStartFinish) return;
  if (raceStarted == 0) {
    lapInProgress = 1;
    raceStarted = 1;
    return;
  }
  // More checkpoints than flags can never all be passed.
  const int flagged = std::min(checkpointCount, kMaxCheckpoints);
  int passedCount = 0;
  for (int n = 0; n < flagged; ++n) passedCount += passed[static_cast<size_t>(n)];
  if (passedCount == checkpointCount) lapInProgress = 0;
}

std::optional<CheckpointMark> ReadCheckpointMark(std::string_view name) {
  if (name.find(kStartFinishName) != std::string_view::npos) return CheckpointMark{0, 1};
  const std::string copy(name);
  const char* digits = copy.size() > kNumberStart ? copy.c_str() + kNumberStart : nullptr;
  char* end = nullptr;
  // Stops at the first character that is no digit; a number too big for a long comes back as the
  // largest long and fails the range test below.
  const long value = digits != nullptr ? std::strtol(digits, &end, 10) : 0;
  if (digits == nullptr || end == digits) {
    t4kLogPrint("CHECKPOINT REFUSED %s: no number from its seventh character\n", copy.c_str());
    return std::nullopt;
  }
  if (value < 1 || value >= kMaxCheckpoints) {
    t4kLogPrint("CHECKPOINT REFUSED %s: number %ld is outside 1 to %d\n", copy.c_str(), value,
                kMaxCheckpoints - 1);
    return std::nullopt;
  }
  const int number = static_cast<int>(value);
  t4kLogPrint("CHECKPOINT CREATED %s  %d\n", copy.c_str(), number);
  return CheckpointMark{number, 0};
}

void TestCheckpointPass(const BoundingBox& gate, const CheckpointMark& mark, obj_BasicCarObject* activeTruck,
                        RaceProgress& progress) {
  if (activeTruck == nullptr || !BoxesOverlap(activeTruck->bounds, gate)) return;
  progress.Pass(mark.number, mark.isStartFinish != 0, activeTruck->penaltyMs);
}

std::optional<t4kColor> CheckpointGlowColour(float distance) {
  return FadedGlowColour(kGlowColour, GlowFade{kGlowRange, kGlowFade, kGlowBoost}, distance);
}
