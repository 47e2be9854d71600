#pragma once
// The game's music, synthesised and encoded to Ogg Vorbis: "Data\Music\Track02.ogg" for
// the front end and Track03 to Track06 for the races, each an instrumental driving tune
// (drums, bass, chords, a lead) with its own tempo, key and feel. Stereo, 44100 Hz; two
// to three minutes each in the full set, five seconds each in the reduced one. The same
// seed gives the same bytes.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/datagen/data_set.h"
#include "tools/datagen/options.h"

namespace datagen {

inline constexpr int kMusicRate = 44100;
inline constexpr int kMusicChannels = 2;
// The numbered tracks the game plays: 2 in the front end, 3 to 6 in races.
inline constexpr int kFirstMusicTrack = 2;
inline constexpr int kLastMusicTrack = 6;
// Seconds of every track in the reduced set.
inline constexpr double kSmallMusicSeconds = 5.0;

// Where track n lies in the Data tree: "Data/Music/Track%02d.ogg".
std::string MusicTrackPath(int track);
// Frames (one sample per channel) of track n in the set the options ask for.
int MusicTrackFrames(int track, const GeneratorOptions& options);
// Track n as interleaved 16-bit stereo frames.
std::vector<int16_t> MusicTrackSamples(int track, const GeneratorOptions& options);
// Adds the five tracks, encoded side by side.
void BuildMusic(DataSet& data, const GeneratorOptions& options);

}  // namespace datagen
