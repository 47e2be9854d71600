#include "engine/platform/audio_device.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <utility>

namespace platform {

// Has no destructor, so the device must be closed by hand on each failure path until an
// AudioDevice takes the handles over.
struct AudioDevice::Handles {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
};

namespace {

// The extension entry points this module uses, looked up once.
struct AlcExtensions {
  PFNALCSETTHREADCONTEXTPROC setThreadContext = nullptr;
  LPALCLOOPBACKOPENDEVICESOFT loopbackOpenDevice = nullptr;
  LPALCISRENDERFORMATSUPPORTEDSOFT isRenderFormatSupported = nullptr;
  LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
};

// Reads the extension entry points from the library (null for the ones it lacks).
const AlcExtensions& Extensions() {
  static const AlcExtensions extensions = [] {
    AlcExtensions found;
    if (alcIsExtensionPresent(nullptr, "ALC_EXT_thread_local_context") == ALC_TRUE) {
      found.setThreadContext =
          reinterpret_cast<PFNALCSETTHREADCONTEXTPROC>(alcGetProcAddress(nullptr, "alcSetThreadContext"));
    }
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") == ALC_TRUE) {
      found.loopbackOpenDevice = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
          alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
      found.isRenderFormatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
          alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
      found.renderSamples =
          reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    }
    return found;
  }();
  return extensions;
}

// Keeps what the sound libraries print on standard error (a dozen lines per attempt on a
// machine without a sound card) from reaching it while it lives.
class QuietStandardError {
public:
  QuietStandardError() : saved_(dup(STDERR_FILENO)) {
    std::fflush(stderr);
    const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && nowhere >= 0) dup2(nowhere, STDERR_FILENO);
    if (nowhere >= 0) close(nowhere);
  }
  ~QuietStandardError() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
  int saved_;
};

// True once the default output has been tried and could not be opened.
bool& OutputMissing() {
  static bool missing = false;
  return missing;
}

}  // namespace

AudioDevice::AudioDevice(std::unique_ptr<Handles> handles, int loopbackRate)
    : handles_(std::move(handles)), loopbackRate_(loopbackRate) {}

AudioDevice::~AudioDevice() {
  // A context must not be current when it is destroyed. Clearing the thread's own context first
  // lets alcGetCurrentContext report the process-wide one, which is then cleared only if it is
  // this device's.
  ReleaseCurrent();
  if (alcGetCurrentContext() == handles_->context) alcMakeContextCurrent(nullptr);
  alcDestroyContext(handles_->context);
  alcCloseDevice(handles_->device);
}

std::shared_ptr<AudioDevice> AudioDevice::WithContext(std::unique_ptr<Handles> handles, const int* attributes,
                                                      int loopbackRate) {
  // Every sound plays straight to the output: no source feeds an effect slot, so the
  // context is made without auxiliary sends (each of its voices would carry room for them).
  handles->context = alcCreateContext(handles->device, attributes);
  if (handles->context == nullptr) {
    alcCloseDevice(handles->device);
    return nullptr;
  }
  std::shared_ptr<AudioDevice> opened(new AudioDevice(std::move(handles), loopbackRate));
  opened->MakeCurrent();
  // Effects and music are plain stereo sounds, not placed in a scene: no distance fading.
  alDistanceModel(AL_NONE);
  return opened;
}

std::shared_ptr<AudioDevice> AudioDevice::Shared() {
  static std::weak_ptr<AudioDevice> shared;
  if (std::shared_ptr<AudioDevice> existing = shared.lock()) return existing;
  if (OutputMissing()) return nullptr;
  auto handles = std::make_unique<Handles>();
  {
    const QuietStandardError quiet;
    handles->device = alcOpenDevice(nullptr);
  }
  if (handles->device == nullptr) {
    OutputMissing() = true;
    std::fprintf(stderr, "quellor: no sound device could be opened; the game runs silent\n");
    return nullptr;
  }
  const int attributes[] = {ALC_MAX_AUXILIARY_SENDS, 0, 0};
  std::shared_ptr<AudioDevice> opened = WithContext(std::move(handles), attributes, 0);
  shared = opened;
  return opened;
}

std::shared_ptr<AudioDevice> AudioDevice::OpenLoopback(int sampleRate) {
  const AlcExtensions& extensions = Extensions();
  if (extensions.loopbackOpenDevice == nullptr || extensions.renderSamples == nullptr || sampleRate <= 0) {
    return nullptr;
  }
  auto handles = std::make_unique<Handles>();
  handles->device = extensions.loopbackOpenDevice(nullptr);
  if (handles->device == nullptr) return nullptr;
  if (extensions.isRenderFormatSupported(handles->device, sampleRate, ALC_STEREO_SOFT, ALC_SHORT_SOFT) != ALC_TRUE) {
    alcCloseDevice(handles->device);
    return nullptr;
  }
  const int attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                            ALC_FREQUENCY,            sampleRate,      ALC_MAX_AUXILIARY_SENDS, 0,
                            0};
  return WithContext(std::move(handles), attributes, sampleRate);
}

void AudioDevice::MakeCurrent() const {
  const AlcExtensions& extensions = Extensions();
  if (extensions.setThreadContext != nullptr) {
    extensions.setThreadContext(handles_->context);
  } else {
    alcMakeContextCurrent(handles_->context);
  }
}

void AudioDevice::ReleaseCurrent() {
  const AlcExtensions& extensions = Extensions();
  // Without the extension the context belongs to the whole process and is left in place, as other
  // threads may be using it.
  if (extensions.setThreadContext != nullptr) extensions.setThreadContext(nullptr);
}

bool AudioDevice::RenderFrames(std::span<std::int16_t> out) const {
  if (loopbackRate_ == 0 || out.size() % 2 != 0) return false;
  // OpenAL counts frames while the span counts samples: 960 samples ask for 480 frames. The rate
  // is non-zero only after OpenLoopback found renderSamples, so the pointer is set.
  Extensions().renderSamples(handles_->device, out.data(), static_cast<ALCsizei>(out.size() / 2));
  return true;
}

}  // namespace platform
