#pragma once
// The music player: plays one Ogg Vorbis track at a time, once to its end or repeated
// until stopped, in place of the audio tracks of the game's CD. A small worker thread of the player's own keeps the
// track's stream fed, so the music carries on through anything that holds the main
// thread (a track loading for seconds, a screen that draws no frames) and no frame loop
// has to remember to feed it. The worker touches only its own stream; the main thread
// meets it only in Play, Stop and IsPlaying.

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "engine/platform/audio_device.h"
#include "engine/platform/music_stream.h"

namespace platform {

class MusicPlayer {
public:
  // How often the worker refills the stream, in milliseconds (the stream holds a second).
  static constexpr int kPumpIntervalMs = 25;

  explicit MusicPlayer(std::shared_ptr<AudioDevice> device);
  ~MusicPlayer();
  MusicPlayer(const MusicPlayer&) = delete;
  MusicPlayer& operator=(const MusicPlayer&) = delete;

  // Stops whatever plays and starts the track in oggBytes from its beginning, to play
  // once or over and over. False when the bytes are not a playable Ogg Vorbis track;
  // nothing plays then.
  bool Play(std::vector<std::uint8_t> oggBytes, Playback playback = Playback::Once);

  // Stops the track; nothing is left playing.
  void Stop();

  // True from a successful Play until the track has played to its end (never, when it
  // repeats) or is stopped.
  bool IsPlaying() const;

  // Frames per second of the track playing (which track plays, as far as a test can
  // hear it); 0 while none plays.
  int PlayingRate() const { return IsPlaying() && stream_ != nullptr ? stream_->Rate() : 0; }

  // The device the player plays on.
  const std::shared_ptr<AudioDevice>& Device() const { return device_; }

private:
  // The worker's loop: pumps the stream until it finishes or a stop is asked for.
  static void Feed(std::stop_token stop, MusicStream& stream, std::atomic<bool>& finished);

  std::shared_ptr<AudioDevice> device_;
  std::unique_ptr<MusicStream> stream_;
  std::atomic<bool> finished_{true};
  std::jthread worker_;
};

}  // namespace platform
