#include "tools/datagen/music.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <deque>
#include <future>
#include <initializer_list>
#include <numbers>

#include "engine/platform/music_encoder.h"
#include "tools/datagen/rng.h"

namespace datagen {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr int kStepsPerBar = 16;  // sixteenth notes
constexpr int kBarsPerSection = 8;
constexpr float kEncodeQuality = 0.2f;
constexpr int kSerialBase = 0x51520000;  // the Ogg stream serial of track n is this + n
constexpr double kPeakLevel = 0.9;
constexpr uint64_t kMusicSalt = 0x6D75736963ull;

// The drum kit's groove.
enum class Feel { Rock, FourOnTheFloor, Breakbeat };
// The lead's timbre.
enum class LeadVoice { Square, Saw, Pluck };

// What makes one tune its own.
struct TuneStyle {
  int track;
  double beatsPerMinute;
  int rootNote;  // MIDI note of the bass's root
  bool minor;
  std::array<int, 4> progression;  // scale degrees, one chord a bar
  Feel feel;
  LeadVoice lead;
  bool arpeggio;       // a sixteenth-note arpeggio over the chords
  double fullSeconds;  // length in the full set
};

constexpr std::array<TuneStyle, 5> kTunes = {{
    {2, 104.0, 45, true, {0, 5, 2, 6}, Feel::FourOnTheFloor, LeadVoice::Pluck, true, 150.0},  // A minor, easy
    {3, 140.0, 40, true, {0, 6, 5, 6}, Feel::Rock, LeadVoice::Saw, false, 165.0},             // E minor, rock
    {4, 128.0, 38, false, {0, 4, 5, 3}, Feel::FourOnTheFloor, LeadVoice::Square, true, 145.0},  // D major, bright
    {5, 154.0, 43, true, {0, 3, 6, 2}, Feel::Breakbeat, LeadVoice::Saw, true, 172.0},          // G minor, urgent
    {6, 118.0, 36, true, {0, 5, 6, 4}, Feel::Rock, LeadVoice::Square, false, 156.0},           // C minor, heavy
}};

constexpr std::array<int, 7> kMajorScale = {0, 2, 4, 5, 7, 9, 11};
constexpr std::array<int, 7> kMinorScale = {0, 2, 3, 5, 7, 8, 10};

// Which parts play in a stretch of the tune.
enum class Section { Intro, Verse, Chorus, Breakdown, Outro };

struct Arrangement {
  bool kick, snare, hats, bass, chords, lead, arpeggio;
};

Arrangement ArrangementOf(Section section, const TuneStyle& style) {
  switch (section) {
    case Section::Intro: return {false, false, true, true, true, false, style.arpeggio};
    case Section::Verse: return {true, true, true, true, true, false, style.arpeggio};
    case Section::Chorus: return {true, true, true, true, true, true, style.arpeggio};
    case Section::Breakdown: return {false, false, true, false, true, true, true};
    case Section::Outro: return {true, false, true, true, true, false, false};
  }
  return {};
}

// The section a bar falls in: an intro, then verses and choruses with a breakdown now
// and then, and an outro in the last section. A tune too short for sections plays its
// chorus throughout.
Section SectionOf(int bar, int totalBars) {
  if (totalBars < 2 * kBarsPerSection) return Section::Chorus;
  const int section = bar / kBarsPerSection;
  if (section == 0) return Section::Intro;
  if (bar >= totalBars - kBarsPerSection) return Section::Outro;
  constexpr std::array<Section, 6> kCycle = {Section::Verse, Section::Chorus,    Section::Verse,
                                             Section::Chorus, Section::Breakdown, Section::Chorus};
  return kCycle[static_cast<size_t>((section - 1) % static_cast<int>(kCycle.size()))];
}

// A note's frequency in Hz.
double NoteHz(int midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0); }

// The note of a scale degree (any integer; 7 is the octave above 0) above the root.
int ScaleNote(const TuneStyle& style, int degree) {
  const std::array<int, 7>& scale = style.minor ? kMinorScale : kMajorScale;
  const int octave = degree >= 0 ? degree / 7 : -((6 - degree) / 7);
  return style.rootNote + 12 * octave + scale[static_cast<size_t>(degree - 7 * octave)];
}

// A stereo mix being built, one float buffer per side.
class Mix {
public:
  explicit Mix(int frames) : left_(static_cast<size_t>(frames)), right_(static_cast<size_t>(frames)) {}

  int Frames() const { return static_cast<int>(left_.size()); }

  // Adds a mono sound from frame start, pan -1 (left) .. 1 (right).
  void Add(const std::vector<float>& sound, int start, float gain, float pan) {
    const float leftGain = gain * std::sqrt(0.5f * (1.0f - pan));
    const float rightGain = gain * std::sqrt(0.5f * (1.0f + pan));
    const int end = std::min(Frames(), start + static_cast<int>(sound.size()));
    for (int frame = std::max(0, start); frame < end; ++frame) {
      const float sample = sound[static_cast<size_t>(frame - start)];
      left_[static_cast<size_t>(frame)] += sample * leftGain;
      right_[static_cast<size_t>(frame)] += sample * rightGain;
    }
  }

  // Interleaved 16-bit frames: softly limited, the loudest at kPeakLevel, faded in over
  // a few milliseconds and out over fadeSeconds.
  std::vector<int16_t> Finish(double fadeSeconds) {
    float peak = 0.0f;
    for (std::vector<float>* side : {&left_, &right_})
      for (float& sample : *side) {
        sample = std::tanh(sample);
        peak = std::max(peak, std::abs(sample));
      }
    const double gain = peak > 0.0f ? kPeakLevel / peak : 0.0;
    const int fadeIn = kMusicRate / 100;
    const int fadeOut = std::max(1, static_cast<int>(fadeSeconds * kMusicRate));
    std::vector<int16_t> out(left_.size() * 2);
    for (int frame = 0; frame < Frames(); ++frame) {
      const double in = std::min(1.0, static_cast<double>(frame) / fadeIn);
      const double outLevel = std::min(1.0, static_cast<double>(Frames() - 1 - frame) / fadeOut);
      const double level = gain * in * outLevel;
      const auto at = static_cast<size_t>(frame);
      out[2 * at] = static_cast<int16_t>(std::lround(left_[at] * level * 32767.0));
      out[2 * at + 1] = static_cast<int16_t>(std::lround(right_[at] * level * 32767.0));
    }
    return out;
  }

private:
  std::vector<float> left_;
  std::vector<float> right_;
};

// The drum kit, each drum rendered once and mixed in wherever it is struck.
struct DrumKit {
  std::vector<float> kick, snare, closedHat, openHat, cymbal;
};

std::vector<float> DecayingNoise(Rng& rng, double seconds, double decaySeconds, bool bright) {
  std::vector<float> sound(static_cast<size_t>(seconds * kMusicRate));
  float previous = 0.0f;
  for (size_t i = 0; i < sound.size(); ++i) {
    const auto noise = static_cast<float>(rng.Range(-1.0, 1.0));
    // The difference of successive values keeps only the hiss of a cymbal.
    const float value = bright ? 0.5f * (noise - previous) : noise;
    previous = noise;
    sound[i] = value * static_cast<float>(std::exp(-static_cast<double>(i) / kMusicRate / decaySeconds));
  }
  return sound;
}

DrumKit MakeDrumKit(Rng& rng) {
  DrumKit kit;
  // The kick: a sine falling from a punch to a boom, with a click at the start.
  kit.kick.resize(static_cast<size_t>(0.45 * kMusicRate));
  double phase = 0.0;
  for (size_t i = 0; i < kit.kick.size(); ++i) {
    const double t = static_cast<double>(i) / kMusicRate;
    phase += kTwoPi * (48.0 + 120.0 * std::exp(-t / 0.035)) / kMusicRate;
    const double click = 0.3 * std::exp(-t / 0.002) * rng.Range(-1.0, 1.0);
    kit.kick[i] = static_cast<float>(std::exp(-t / 0.22) * std::sin(phase) + click);
  }
  // The snare: a short drum tone under a burst of rattle.
  kit.snare = DecayingNoise(rng, 0.3, 0.08, false);
  for (size_t i = 0; i < kit.snare.size(); ++i) {
    const double t = static_cast<double>(i) / kMusicRate;
    kit.snare[i] = static_cast<float>(0.6 * kit.snare[i] + 0.6 * std::exp(-t / 0.05) * std::sin(kTwoPi * 190.0 * t));
  }
  kit.closedHat = DecayingNoise(rng, 0.08, 0.015, true);
  kit.openHat = DecayingNoise(rng, 0.35, 0.11, true);
  kit.cymbal = DecayingNoise(rng, 2.0, 0.6, true);
  return kit;
}

// Drum hits of one bar, bit n for sixteenth n.
struct DrumPattern {
  uint16_t kick, snare, closedHat, openHat;
};

constexpr uint16_t Steps(std::initializer_list<int> steps) {
  uint16_t bits = 0;
  for (const int step : steps) bits = static_cast<uint16_t>(bits | (1u << step));
  return bits;
}

DrumPattern PatternOf(Feel feel) {
  switch (feel) {
    case Feel::Rock:
      return {Steps({0, 7, 8, 10}), Steps({4, 12}), Steps({0, 2, 4, 6, 8, 10, 12, 14}), 0};
    case Feel::FourOnTheFloor:
      return {Steps({0, 4, 8, 12}), Steps({4, 12}), Steps({0, 1, 3, 4, 5, 7, 8, 9, 11, 12, 13, 15}), Steps({2, 6, 10, 14})};
    case Feel::Breakbeat:
      return {Steps({0, 6, 10}), Steps({4, 12, 15}), 0xFFFF, 0};
  }
  return {};
}

// Where the bass plays in a bar and which chord tone: 0 the root, 1 its octave, 2 the fifth.
struct BassStep {
  int step;
  int tone;
};

std::vector<BassStep> BassLineOf(Feel feel) {
  switch (feel) {
    case Feel::Rock: return {{0, 0}, {2, 0}, {4, 0}, {6, 1}, {8, 0}, {10, 0}, {12, 2}, {14, 1}};
    case Feel::FourOnTheFloor: return {{2, 0}, {6, 1}, {10, 0}, {14, 1}};
    case Feel::Breakbeat: return {{0, 0}, {3, 1}, {6, 0}, {8, 2}, {11, 0}, {14, 1}};
  }
  return {};
}

// How a synthesised note sounds.
enum class Wave { Saw, Square, Triangle };

struct Voice {
  Wave wave = Wave::Saw;
  double attack = 0.005;   // seconds to full level
  double decay = 0.3;      // seconds to fall by e towards sustain
  double sustain = 0.6;    // level held while the note lasts
  double release = 0.05;   // seconds to silence after it ends
  double cutoffHz = 2000;  // a one-pole low-pass
  double detune = 0.0;     // a second oscillator this many cents sharp (0: none)
  double vibrato = 0.0;    // depth in semitones, after the first tenth of a second
};

double Oscillate(Wave wave, double phase) {
  switch (wave) {
    case Wave::Saw: return 2.0 * phase - 1.0;
    case Wave::Square: return phase < 0.5 ? 0.7 : -0.7;
    case Wave::Triangle: return 4.0 * std::abs(phase - 0.5) - 1.0;
  }
  return 0.0;
}

// One note of a voice, its release included.
std::vector<float> RenderNote(const Voice& voice, double hz, double seconds) {
  const int held = static_cast<int>(seconds * kMusicRate);
  const int frames = held + static_cast<int>(voice.release * 5.0 * kMusicRate);
  std::vector<float> note(static_cast<size_t>(frames));
  const double blend = 1.0 - std::exp(-kTwoPi * voice.cutoffHz / kMusicRate);
  const double detuneRatio = std::pow(2.0, voice.detune / 1200.0);
  double phase = 0.0;
  double phase2 = 0.25;
  double filtered = 0.0;
  double level = 0.0;
  for (int i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / kMusicRate;
    const double wobble = t > 0.1 ? std::pow(2.0, voice.vibrato / 12.0 * std::sin(kTwoPi * 5.5 * t)) : 1.0;
    const double step = hz * wobble / kMusicRate;
    phase = std::fmod(phase + step, 1.0);
    double value = Oscillate(voice.wave, phase);
    if (voice.detune != 0.0) {
      phase2 = std::fmod(phase2 + step * detuneRatio, 1.0);
      value = 0.5 * (value + Oscillate(voice.wave, phase2));
    }
    if (i < held) {
      const double envelope = t < voice.attack ? t / voice.attack
                                               : voice.sustain + (1.0 - voice.sustain) * std::exp(-(t - voice.attack) / voice.decay);
      level = envelope;
    } else {
      level *= std::exp(-1.0 / (voice.release * kMusicRate));
    }
    filtered += blend * (value - filtered);
    note[static_cast<size_t>(i)] = static_cast<float>(filtered * level);
  }
  return note;
}

Voice LeadVoiceOf(LeadVoice lead) {
  switch (lead) {
    case LeadVoice::Square: return {Wave::Square, 0.01, 0.4, 0.7, 0.08, 3500.0, 6.0, 0.15};
    case LeadVoice::Saw: return {Wave::Saw, 0.01, 0.5, 0.75, 0.1, 4000.0, 9.0, 0.2};
    case LeadVoice::Pluck: return {Wave::Triangle, 0.003, 0.18, 0.2, 0.12, 5000.0, 4.0, 0.08};
  }
  return {};
}

constexpr Voice kBassVoice = {Wave::Saw, 0.004, 0.15, 0.55, 0.03, 650.0, 0.0, 0.0};
constexpr Voice kChordVoice = {Wave::Saw, 0.08, 1.2, 0.7, 0.3, 1600.0, 12.0, 0.0};
constexpr Voice kArpeggioVoice = {Wave::Square, 0.002, 0.07, 0.1, 0.05, 2800.0, 0.0, 0.0};

// A two-bar lead phrase over the chords from firstBar of the progression: for each
// eighth note, a scale degree or a rest (-100), mostly moving by steps and landing on
// chord tones.
std::vector<int> MakePhrase(Rng& rng, const TuneStyle& style, int firstBar) {
  constexpr int kRest = -100;
  std::vector<int> phrase;
  int degree = 7 + 2 * rng.Int(3);
  for (int eighth = 0; eighth < 16; ++eighth) {
    if (eighth % 4 != 0 && rng.Chance(0.3)) {
      phrase.push_back(kRest);
      continue;
    }
    const int chordRoot = style.progression[static_cast<size_t>((firstBar + eighth / 8) % 4)];
    if (eighth % 4 == 0) {
      // Strong beats take a tone of the bar's chord near the last note.
      const int tone = chordRoot + 2 * rng.Int(3);
      degree = tone + 7 * static_cast<int>(std::lround((degree - tone) / 7.0));
    } else {
      degree += rng.Int(5) - 2;
    }
    degree = std::clamp(degree, 5, 16);
    phrase.push_back(degree);
  }
  return phrase;
}

// Renders every part of a tune into the mix.
class TuneRenderer {
public:
  TuneRenderer(const TuneStyle& style, Rng rng, Mix& mix)
      : style_(style), rng_(rng), mix_(mix), kit_(MakeDrumKit(rng_)), pattern_(PatternOf(style.feel)),
        bassLine_(BassLineOf(style.feel)), stepFrames_(60.0 / style.beatsPerMinute / 4.0 * kMusicRate) {
    phrases_ = {MakePhrase(rng_, style, 0), MakePhrase(rng_, style, 2)};
  }

  void Render() {
    const int totalBars = static_cast<int>(std::ceil(mix_.Frames() / (stepFrames_ * kStepsPerBar)));
    for (int bar = 0; bar < totalBars; ++bar) {
      const Section section = SectionOf(bar, totalBars);
      const Arrangement parts = ArrangementOf(section, style_);
      const bool sectionStart = bar % kBarsPerSection == 0;
      const bool fillBar = totalBars >= 2 * kBarsPerSection && bar % kBarsPerSection == kBarsPerSection - 1;
      const int chordDegree = style_.progression[static_cast<size_t>(bar % 4)];
      if (sectionStart && parts.snare) mix_.Add(kit_.cymbal, StepFrame(bar, 0), 0.5f, -0.3f);
      Drums(bar, parts, fillBar);
      if (parts.bass) Bass(bar, chordDegree);
      if (parts.chords) Chord(bar, chordDegree, section == Section::Breakdown ? 0.8f : 0.55f);
      if (parts.arpeggio) Arpeggio(bar, chordDegree);
      if (parts.lead) Lead(bar);
    }
  }

private:
  int StepFrame(int bar, int step) const {
    return static_cast<int>(std::lround((bar * kStepsPerBar + step) * stepFrames_));
  }

  void Drums(int bar, const Arrangement& parts, bool fillBar) {
    for (int step = 0; step < kStepsPerBar; ++step) {
      const uint16_t bit = static_cast<uint16_t>(1u << step);
      const int at = StepFrame(bar, step);
      const bool fill = fillBar && step >= 12;
      if (parts.kick && (pattern_.kick & bit)) mix_.Add(kit_.kick, at, 1.0f, 0.0f);
      if (parts.snare && ((pattern_.snare & bit) || fill)) mix_.Add(kit_.snare, at, fill && step != 12 ? 0.35f : 0.6f, 0.05f);
      if (parts.hats && (pattern_.closedHat & bit)) mix_.Add(kit_.closedHat, at, step % 4 == 0 ? 0.35f : 0.22f, 0.35f);
      if (parts.hats && (pattern_.openHat & bit)) mix_.Add(kit_.openHat, at, 0.22f, 0.35f);
    }
  }

  void Bass(int bar, int chordDegree) {
    const int root = ScaleNote(style_, chordDegree);
    const double length = 1.6 * stepFrames_ / kMusicRate;
    for (const BassStep& hit : bassLine_) {
      const int note = root + (hit.tone == 1 ? 12 : hit.tone == 2 ? 7 : 0);
      mix_.Add(Cached(kBassVoice, note, length), StepFrame(bar, hit.step), 0.55f, 0.0f);
    }
  }

  void Chord(int bar, int chordDegree, float gain) {
    const double length = kStepsPerBar * stepFrames_ / kMusicRate;
    for (int tone = 0; tone < 3; ++tone) {
      const int note = ScaleNote(style_, chordDegree + 2 * tone) + 12;
      mix_.Add(Cached(kChordVoice, note, length), StepFrame(bar, 0), gain * 0.3f, -0.5f + 0.5f * static_cast<float>(tone));
    }
  }

  void Arpeggio(int bar, int chordDegree) {
    const double length = 0.8 * stepFrames_ / kMusicRate;
    constexpr std::array<int, 4> kOrder = {0, 2, 4, 2};
    for (int step = 0; step < kStepsPerBar; ++step) {
      const int note = ScaleNote(style_, chordDegree + kOrder[static_cast<size_t>(step % 4)]) + 24 + (step >= 8 ? 12 : 0);
      mix_.Add(Cached(kArpeggioVoice, note, length), StepFrame(bar, step), 0.12f, step % 2 == 0 ? -0.45f : 0.45f);
    }
  }

  void Lead(int bar) {
    const std::vector<int>& phrase = phrases_[static_cast<size_t>((bar / 2) % 2)];
    const Voice voice = LeadVoiceOf(style_.lead);
    for (int eighth = 0; eighth < 8; ++eighth) {
      const int degree = phrase[static_cast<size_t>((bar % 2) * 8 + eighth)];
      if (degree < -50) continue;
      const int note = ScaleNote(style_, degree) + 12;
      const int at = StepFrame(bar, 2 * eighth);
      const std::vector<float>& sound = Cached(voice, note, 1.8 * stepFrames_ / kMusicRate);
      mix_.Add(sound, at, 0.28f, -0.2f);
      // An echo three sixteenths later, on the other side.
      mix_.Add(sound, at + static_cast<int>(std::lround(3 * stepFrames_)), 0.1f, 0.6f);
    }
  }

  // A note rendered once per voice, pitch and length, then reused.
  const std::vector<float>& Cached(const Voice& voice, int note, double seconds) {
    const NoteKey key{voice.wave, voice.cutoffHz, note, static_cast<int>(seconds * kMusicRate)};
    for (const CachedNote& cached : cache_)
      if (cached.key == key) return cached.sound;
    cache_.push_back({key, RenderNote(voice, NoteHz(note), seconds)});
    return cache_.back().sound;
  }

  // What tells rendered notes apart: the voice (each has its own wave and filter), the
  // pitch and the held length.
  struct NoteKey {
    Wave wave;
    double cutoffHz;
    int note;
    int heldFrames;
    bool operator==(const NoteKey&) const = default;
  };

  struct CachedNote {
    NoteKey key;
    std::vector<float> sound;
  };

  const TuneStyle& style_;
  Rng rng_;
  Mix& mix_;
  DrumKit kit_;
  DrumPattern pattern_;
  std::vector<BassStep> bassLine_;
  double stepFrames_;
  std::array<std::vector<int>, 2> phrases_;
  std::deque<CachedNote> cache_;  // a deque: a note handed out stays put as more are added
};

const TuneStyle& StyleOf(int track) {
  for (const TuneStyle& style : kTunes)
    if (style.track == track) return style;
  return kTunes.front();
}

// The encoded file of track n.
std::vector<uint8_t> EncodedTrack(int track, GeneratorOptions options) {
  const std::vector<int16_t> samples = MusicTrackSamples(track, options);
  return platform::EncodeMusic(samples, platform::MusicEncoding{kMusicChannels, kMusicRate, kEncodeQuality, kSerialBase + track});
}

}  // namespace

std::string MusicTrackPath(int track) {
  char name[32];
  std::snprintf(name, sizeof name, "Data/Music/Track%02d.ogg", track);
  return name;
}

int MusicTrackFrames(int track, const GeneratorOptions& options) {
  const double seconds = options.small ? kSmallMusicSeconds : StyleOf(track).fullSeconds;
  return static_cast<int>(std::lround(seconds * kMusicRate));
}

std::vector<int16_t> MusicTrackSamples(int track, const GeneratorOptions& options) {
  Mix mix(MusicTrackFrames(track, options));
  TuneRenderer(StyleOf(track), Rng(options.seed).Fork(kMusicSalt + static_cast<uint64_t>(track)), mix).Render();
  return mix.Finish(options.small ? 0.5 : 3.0);
}

void BuildMusic(DataSet& data, const GeneratorOptions& options) {
  // The tracks share nothing, so they are made side by side and added in track order.
  std::vector<std::future<std::vector<uint8_t>>> tracks;
  for (int track = kFirstMusicTrack; track <= kLastMusicTrack; ++track)
    tracks.push_back(std::async(std::launch::async, EncodedTrack, track, options));
  for (int track = kFirstMusicTrack; track <= kLastMusicTrack; ++track)
    data.Add(MusicTrackPath(track), tracks[static_cast<size_t>(track - kFirstMusicTrack)].get());
}

}  // namespace datagen
