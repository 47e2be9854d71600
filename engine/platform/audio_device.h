#pragma once
// The audio device: one OpenAL Soft device and its context, which every sound effect and
// the music player share. The shared device opens on first use and closes when the last
// holder lets go, so a game that has unloaded all its sounds and stopped its music holds
// no sound card. A loopback device mixes only when asked, into memory; tests render the
// mix with it to hear what the effects really play.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace platform {

class AudioDevice {
public:
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // The shared device on the system's default output, opened when nobody holds it yet;
  // null when there is no output at all. One attempt per run: a machine without a sound
  // card gets its answer at once, with the libraries' own complaints kept off standard
  // error and one line there saying the game runs silent; later calls return null.
  static std::shared_ptr<AudioDevice> Shared();

  // A private device that plays into memory: stereo, 16-bit, at sampleRate frames per
  // second, mixed only by RenderFrames. Null when OpenAL lacks loopback devices.
  static std::shared_ptr<AudioDevice> OpenLoopback(int sampleRate);

  // Makes this device's context the one the calling thread's OpenAL calls go to.
  void MakeCurrent() const;
  // Leaves the calling thread with no context of its own (a thread does so before it ends).
  static void ReleaseCurrent();

  // Loopback devices only: mixes the next frames (left and right interleaved) into out,
  // whose size must be even. False on a device that plays to a sound card.
  bool RenderFrames(std::span<std::int16_t> out) const;

  // Output frames per second of a loopback device; 0 for the shared device.
  int LoopbackRate() const { return loopbackRate_; }

private:
  // OpenAL's device and context handles.
  struct Handles;

  AudioDevice(std::unique_ptr<Handles> handles, int loopbackRate);

  // Opens a device from an OpenAL device just opened; null (and that device closed) when
  // its context cannot be made.
  static std::shared_ptr<AudioDevice> WithContext(std::unique_ptr<Handles> handles, const int* attributes,
                                                  int loopbackRate);

  std::unique_ptr<Handles> handles_;
  int loopbackRate_ = 0;
};

}  // namespace platform
