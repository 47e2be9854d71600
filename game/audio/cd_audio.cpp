#include "game/audio/cd_audio.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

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
  std::snprintf(path, sizeof path, "Data\\Music\\Track%02d.ogg", static_cast<unsigned>(static_cast<std::uint8_t>(track)));
}

// Starts track in place of whatever plays; 1 on success.
int StartTrack(int track) {
  std::unique_ptr<platform::MusicPlayer>& device = CdDevice();
  char path[32];
  TrackPath(track, path);
  std::vector<std::uint8_t> music = ReadAudioFile(path);
  if (music.empty()) {
    device.reset();
    return 0;
  }
  if (device == nullptr) {
    std::shared_ptr<platform::AudioDevice> output = platform::AudioDevice::Shared();
    if (output == nullptr) return 0;
    device = std::make_unique<platform::MusicPlayer>(std::move(output));
  }
  // The track repeats until it is stopped: a race outlasts most of them.
  if (!device->Play(std::move(music), platform::Playback::Repeat)) {
    device.reset();
    return 0;
  }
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
