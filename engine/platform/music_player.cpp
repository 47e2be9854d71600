/*
 * Opens a track on the caller's thread, then hands its stream to a worker that pumps it at a fixed
 * interval until the track ends or a stop is requested. The worker holds plain references to the
 * stream and to finished_, so it is joined before the stream is replaced or destroyed.
 */
#include "engine/platform/music_player.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>

#include "engine/platform/music_decoder.h"

namespace platform {

MusicPlayer::MusicPlayer(std::shared_ptr<AudioDevice> device) : device_(std::move(device)) {}

MusicPlayer::~MusicPlayer() { Stop(); }

bool MusicPlayer::Play(std::vector<std::uint8_t> oggBytes, Playback playback) {
  Stop();
  std::unique_ptr<MusicDecoder> decoder = MusicDecoder::Open(std::move(oggBytes));
  if (decoder == nullptr) return false;
  stream_ = MusicStream::Start(device_, std::move(decoder), playback);
  if (stream_ == nullptr) return false;
  finished_ = false;
  worker_ = std::jthread(Feed, std::ref(*stream_), std::ref(finished_));
  return true;
}

void MusicPlayer::Stop() {
  // Still joinable after a track ended by itself, as the thread has left Feed but was never
  // joined.
  if (worker_.joinable()) {
    worker_.request_stop();
    worker_.join();
  }
  stream_.reset();
  finished_ = true;
}

bool MusicPlayer::IsPlaying() const { return !finished_; }

void MusicPlayer::Feed(std::stop_token stop, MusicStream& stream, std::atomic<bool>& finished) {
  std::mutex idle;
  std::condition_variable_any wake;
  std::unique_lock lock(idle);
  while (!stop.stop_requested()) {
    if (!stream.Pump()) {
      finished = true;
      break;
    }
    // Sleeps until the next refill, or less when a stop is asked for.
    wake.wait_for(lock, stop, std::chrono::milliseconds(kPumpIntervalMs), [] { return false; });
  }
  // Both ways out of the loop reach this on the worker's own thread, before the join in Stop
  // returns and the stream's destructor makes the device current elsewhere.
  AudioDevice::ReleaseCurrent();
}

}  // namespace platform
