#include "game/audio/cd_audio.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/bad_data.h"
#include "engine/platform/music_player.h"
#include "engine/core/log.h"
#include "game/audio/audio_file.h"

namespace {

// The open music device; null while closed.
std::unique_ptr<platform::MusicPlayer>& CdDevice() {
  static std::unique_ptr<platform::MusicPlayer> device;
  return device;
}

// The file layer's path of a track's music.
void TrackPath(int track, char (&path)[32]) {
  // The byte cast limits the number to three digits: 258 gives Track02.ogg, and 255 gives 23
  // characters, which fit.
  std::snprintf(path, sizeof path, "Data\\Music\\Track%02d.ogg", static_cast<unsigned>(static_cast<std::uint8_t>(track)));
}

// True when the last Ogg page of the bytes is marked as the end of its stream: a file
// cut short ends in the middle of the stream instead.
bool EndsWithLastPage(const std::vector<std::uint8_t>& bytes) {
  constexpr std::string_view kCapture = "OggS";
  constexpr std::size_t kHeaderTypeOffset = 5;
  constexpr std::uint8_t kEndOfStream = 0x04;
  const auto last = std::find_end(bytes.begin(), bytes.end(), kCapture.begin(), kCapture.end());
  if (last == bytes.end()) return false;
  const std::size_t at = static_cast<std::size_t>(last - bytes.begin());
  return at + kHeaderTypeOffset < bytes.size() && (bytes[at + kHeaderTypeOffset] & kEndOfStream) != 0;
}

// Starts track in place of whatever plays; 1 on success.
int StartTrack(int track) {
  std::unique_ptr<platform::MusicPlayer>& device = CdDevice();
  char path[32];
  TrackPath(track, path);
  t4kBadData report(path);
  std::vector<std::uint8_t> music = ReadAudioFile(path, &report);
  if (music.empty()) {
    device.reset();
    return 0;
  }
  const bool complete = EndsWithLastPage(music);
  if (device == nullptr) {
    std::shared_ptr<platform::AudioDevice> output = platform::AudioDevice::Shared();
    if (output == nullptr) return 0;
    device = std::make_unique<platform::MusicPlayer>(std::move(output));
  }
  // The track repeats until it is stopped: a race outlasts most of them.
  if (!device->Play(std::move(music), platform::Playback::Repeat)) {
    report.Note("not an Ogg Vorbis stream that can be played");
    device.reset();
    return 0;
  }
  if (!complete) report.Note("the stream is cut short: its last page is missing");
  return 1;
}

}  // namespace

int CdPlayTrack(int track) {
  const int played = StartTrack(track);
  t4kLogPrint(played ? "CD: playing track %d\n" : "CD: can't play track %d\n", track);
  return played;
}

int CdStop() {
  std::unique_ptr<platform::MusicPlayer>& device = CdDevice();
  if (device == nullptr) return 0;
  device->Stop();
  return 1;
}

int CdIsOpen() { return CdDevice() != nullptr ? 1 : 0; }

int CdIsPlaying() { return CdDevice() != nullptr && CdDevice()->IsPlaying() ? 1 : 0; }

int CdPlayingRate() { return CdDevice() != nullptr ? CdDevice()->PlayingRate() : 0; }
