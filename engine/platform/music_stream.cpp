/*
 * Streams decoded PCM through a small ring of OpenAL buffers. Start fills the buffers and begins
 * playback; each Pump then takes back the played ones, decodes into them and queues them again.
 * The end comes in two steps: decoderEnded_ says there is nothing more to decode, while finished_
 * waits until the queued sound has been heard.
 */
#include "engine/platform/music_stream.h"

#include <AL/al.h>

#include <algorithm>
#include <utility>

namespace platform {

MusicStream::MusicStream(std::shared_ptr<AudioDevice> device, std::unique_ptr<MusicDecoder> decoder,
                         Playback playback)
    : device_(std::move(device)), decoder_(std::move(decoder)), playback_(playback) {}

MusicStream::~MusicStream() {
  device_->MakeCurrent();
  if (source_ != 0) {
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);  // empties the queue so the buffers can go
    alDeleteSources(1, &source_);
  }
  // Start zeroes the array when the buffers could not be made, and OpenAL ignores deletion of
  // buffer name 0.
  alDeleteBuffers(kBufferCount, buffers_.data());
}

std::unique_ptr<MusicStream> MusicStream::Start(std::shared_ptr<AudioDevice> device,
                                                std::unique_ptr<MusicDecoder> decoder, Playback playback) {
  if (device == nullptr || decoder == nullptr) return nullptr;
  std::unique_ptr<MusicStream> stream(new MusicStream(std::move(device), std::move(decoder), playback));
  stream->device_->MakeCurrent();
  // Clears any older error, so the check below speaks only for alGenBuffers.
  alGetError();
  alGenBuffers(kBufferCount, stream->buffers_.data());
  if (alGetError() != AL_NO_ERROR) {
    stream->buffers_.fill(0);
    return nullptr;
  }
  alGenSources(1, &stream->source_);
  if (alGetError() != AL_NO_ERROR) {
    stream->source_ = 0;
    return nullptr;
  }
  // Music is heard as recorded, at the listener.
  alSourcei(stream->source_, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(stream->source_, AL_POSITION, 0.0f, 0.0f, 0.0f);
  alSourcef(stream->source_, AL_ROLLOFF_FACTOR, 0.0f);

  const MusicDecoder& source = *stream->decoder_;
  // At 44100 frames per second this gives 44100 / 4 + 1 = 11026 frames, or 22052 samples in
  // stereo. The added 1 keeps the buffer from being empty at rates below 4.
  const int framesPerBuffer = std::min(source.Rate() / kBuffersPerSecond + 1, kMaxFramesPerBuffer);
  stream->pcm_.resize(static_cast<std::size_t>(framesPerBuffer) * static_cast<std::size_t>(source.Channels()));
  for (const unsigned buffer : stream->buffers_) {
    if (!stream->QueueNext(buffer)) break;
  }
  // A track too short for every buffer still plays; only one that queued nothing is refused.
  if (stream->queued_ == 0) return nullptr;
  alSourcePlay(stream->source_);
  return stream;
}

bool MusicStream::QueueNext(unsigned buffer) {
  if (decoderEnded_) return false;
  const std::size_t frames = DecodeNext();
  if (frames == 0) {
    decoderEnded_ = true;
    return false;
  }
  const int channels = decoder_->Channels();
  const ALsizei bytes = static_cast<ALsizei>(frames * static_cast<std::size_t>(channels) * sizeof(std::int16_t));
  alBufferData(buffer, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm_.data(), bytes, decoder_->Rate());
  alSourceQueueBuffers(source_, 1, &buffer);
  ++queued_;
  queuedFrames_ += frames;
  return true;
}

std::size_t MusicStream::DecodeNext() {
  const std::size_t frames = decoder_->Read(pcm_);
  if (frames != 0 || playback_ == Playback::Once || queuedFrames_ == 0) return frames;
  // A track that has played some sound starts over; one with none would spin here.
  return decoder_->Rewind() ? decoder_->Read(pcm_) : 0;
}

void MusicStream::RefillFinished() {
  ALint processed = 0;
  alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
  for (; processed > 0; --processed) {
    ALuint buffer = 0;
    alSourceUnqueueBuffers(source_, 1, &buffer);
    --queued_;
    // When the decoder has ended the buffer stays off the queue, so queued_ falls to 0 as the last
    // sound plays out.
    QueueNext(buffer);
  }
}

bool MusicStream::Pump() {
  if (finished_) return false;
  device_->MakeCurrent();
  // Refilling comes before the state check, so a restart begins with fresh sound: the played
  // buffers have already left the queue and are not heard twice.
  RefillFinished();
  ALint state = AL_STOPPED;
  alGetSourcei(source_, AL_SOURCE_STATE, &state);
  if (state == AL_PLAYING) return true;
  if (queued_ > 0) {
    alSourcePlay(source_);  // it ran dry while the track went on: carry on from here
    return true;
  }
  finished_ = true;
  return false;
}

}  // namespace platform
