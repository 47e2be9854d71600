/*
 * Loads a track's recorded lap into one global table and replays it by time, placing the
 * opponent's truck instead of driving it. LoadOpponentPath must run before ReplayStep has anything
 * to show, and each load replaces the previous path. ReplayStep turns the time since RaceStartTime
 * into a share of the lap, then into a record index, with no blending between neighbouring
 * records.
 */
#include "game/race/opponent_path.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/bad_data.h"
#include "engine/core/file.h"
#include "engine/core/log.h"
#include "engine/platform/clock.h"
#include "game/race/race.h"
#include "game/race/truck.h"
#include "game/race_selection.h"

OpponentPathTable OpponentPath;

namespace {

constexpr int kPathLineCapacity = 256;
constexpr int kPathPathCapacity = 160;

// Fills record from a line; fields the line does not hold keep the values record has on
// entry. False when the line lacks any of the four.
bool ScanRecord(const char* line, PathRecord& record) {
  // sscanf leaves unmatched targets untouched, so preloading them is what keeps the record's
  // earlier values.
  float values[4] = {record.position.x, record.position.y, record.position.z, record.heading};
  const int scanned = std::sscanf(line, "%f %f %f %f", &values[0], &values[1], &values[2], &values[3]);
  record = {{values[0], values[1], values[2]}, values[3]};
  return scanned == 4;
}

}  // namespace

int LoadOpponentPath() {
  // Reset before the open, so a missing file cannot leave the last track's path in use.
  OpponentPath.count = 0;
  char path[kPathPathCapacity];
  std::snprintf(path, sizeof path, "Data\\Tracks\\%s\\AI.pth", TrackName);
  const t4kFileHandle file(t4kFileOpen(path, "rt"));
  if (!file) return 0;
  t4kBadData report(path);
  char line[kPathLineCapacity];
  int malformed = 0;
  while (!t4kFileAtEnd(file.get()) && t4kFileReadLine(line, kPathLineCapacity, file.get()) != nullptr) {
    // Tested once a further line has been read, so a file of exactly kMaxPathRecords lines draws
    // no note.
    if (OpponentPath.count == kMaxPathRecords) {
      report.Note("holds more than %d records; the rest are left out", kMaxPathRecords);
      break;
    }
    const size_t index = static_cast<size_t>(OpponentPath.count);
    // A record that does not scan starts from the one before it, so the opponent holds its place.
    PathRecord record = index > 0 ? OpponentPath.records[index - 1] : PathRecord{};
    if (!ScanRecord(line, record)) ++malformed;
    OpponentPath.records[index] = record;
    ++OpponentPath.count;
  }
  if (malformed > 0) report.Note("%d lines without x y z heading", malformed);
  if (OpponentPath.count == 0) report.Note("holds no path record; the opponent stays where it starts");
  return OpponentPath.count;
}

float OpponentLapMs(int trackIndex) {
  const bool known = trackIndex >= 0 && trackIndex < static_cast<int>(kReferenceLapMs.size());
  return kOpponentLapFactor * static_cast<float>(kReferenceLapMs[known ? static_cast<size_t>(trackIndex) : 0]);
}

int ReplayIndex(int count, uint32_t elapsedMs, int trackIndex) {
  float share = static_cast<float>(elapsedMs) / OpponentLapMs(trackIndex);
  // Past the lap time the opponent returns to record 0 rather than stopping at the last.
  if (share < 0.0f || share > 1.0f) share = 0.0f;
  // With 1000 records on slot 0 the lap is about 223450 ms, so 111800 ms gives share 0.5003 and
  // record 500. A share of exactly 1 would index count, hence the cap.
  return std::min(static_cast<int>(static_cast<float>(count) * share), count - 1);
}

void ReplayStep(obj_BasicCarObject& truck) {
  // An empty table would make ReplayIndex return -1, a huge index once cast to size_t.
  if (OpponentPath.count <= 0) return;
  const uint32_t elapsedMs = platform::TickCount() - RaceStartTime;
  const PathRecord& record =
      OpponentPath.records[static_cast<size_t>(ReplayIndex(OpponentPath.count, elapsedMs, CurrentTrackIndex))];
  truck.position = record.position;
  truck.heading = record.heading;
}
