/*
 * Builds the game's sounds from arithmetic: oscillators, envelopes and filtered noise are summed
 * into a float Track, and finish() scales that to interleaved 16-bit stereo. synthesise() fills
 * the bank with the coin, the two noise loops and the pitched engine variants, and has to run
 * before find() or engineVariantFor() can give a usable answer. song() stands apart from the bank:
 * it composes one loop per call and stores nothing.
 */
#include "view/sound_bank.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace dr {
namespace {

constexpr float kTau = 6.28318531f;

// Equal temperament around note 69 at 440 Hz: twelve steps double the frequency, so note 81 gives
// 880 Hz.
float midi(int note) { return 440.0f * std::pow(2.0f, (note - 69) / 12.0f); }

// A float stereo buffer where notes that run past the end wrap to the start, so loops join.
struct Track {
  std::vector<float> l, r;
  explicit Track(std::size_t frames) : l(frames, 0.0f), r(frames, 0.0f) {}
  std::size_t size() const { return l.size(); }
  // A pan above zero only turns the left side down, one below zero only the right: 0.3 leaves 0.7
  // of the value on the left and all of it on the right. The modulo needs a track of at least one
  // frame.
  void add(std::size_t i, float v, float pan = 0.0f) {
    i %= size();
    l[i] += v * (1.0f - std::max(pan, 0.0f));
    r[i] += v * (1.0f + std::min(pan, 0.0f));
  }
};

// Each clip draws its noise from a generator of its own, so clips can be made on any thread, in
// any order, and a clip made again is the same clip.
struct Noise {
  uint32_t state = 22222;
  float operator()() {
    state = state * 1664525u + 1013904223u;
    // The upper 24 bits of the state, a range a float holds exactly, map to -1 up to just under 1.
    return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
  }
};

enum class Wave { Sine, Triangle, Saw, Square };

// The phase counts cycles, not radians, and only its fraction matters. The triangle starts at its
// peak: p = 0 gives 1, p = 0.5 gives -1.
float osc(Wave w, float phase) {
  float p = phase - std::floor(phase);
  switch (w) {
    case Wave::Sine: return std::sin(kTau * p);
    case Wave::Triangle: return 4.0f * std::abs(p - 0.5f) - 1.0f;
    case Wave::Saw: return 2.0f * p - 1.0f;
    case Wave::Square: return p < 0.5f ? 0.7f : -0.7f;
  }
  return 0.0f;
}

// The level rises over attackS, holds until durS, then falls in a straight line over releaseS. The
// release is added to the duration, so a note of 0.22 s with a release of 0.15 s fills 0.37 s of
// the track.
void note(Track& t, float startS, float durS, float freq, float amp, Wave w, float pan = 0.0f, float attackS = 0.01f,
          float releaseS = 0.08f) {
  auto start = static_cast<std::size_t>(startS * kAudioRate);
  auto n = static_cast<std::size_t>((durS + releaseS) * kAudioRate);
  for (std::size_t i = 0; i < n; ++i) {
    float tS = static_cast<float>(i) / kAudioRate;
    float env = std::min(1.0f, tS / attackS);
    if (tS > durS) env *= std::max(0.0f, 1.0f - (tS - durS) / releaseS);
    t.add(start + i, osc(w, freq * tS) * amp * env, pan);
  }
}

void kick(Track& t, float s, float amp) {
  auto start = static_cast<std::size_t>(s * kAudioRate);
  float phase = 0.0f;
  for (int i = 0; i < kAudioRate / 4; ++i) {
    float tS = static_cast<float>(i) / kAudioRate;
    // The frequency falls from 135 Hz towards 45 Hz, so the phase is summed sample by sample;
    // multiplying the time by the current frequency would distort the sweep.
    phase += (45.0f + 90.0f * std::exp(-tS * 30.0f)) / kAudioRate;
    t.add(start + i, std::sin(kTau * phase) * amp * std::exp(-tS * 12.0f));
  }
}

void snare(Track& t, Noise& noise, float s, float amp) {
  auto start = static_cast<std::size_t>(s * kAudioRate);
  for (int i = 0; i < kAudioRate / 5; ++i) {
    float tS = static_cast<float>(i) / kAudioRate;
    // The 185 Hz body dies away faster than the noise. By the cut at 0.2 s the noise is down to
    // about one hundredth, too little to click.
    float v = noise() * 0.8f * std::exp(-tS * 22.0f) + std::sin(kTau * 185.0f * tS) * 0.5f * std::exp(-tS * 30.0f);
    t.add(start + i, v * amp);
  }
}

void hat(Track& t, Noise& noise, float s, float amp, float pan) {
  auto start = static_cast<std::size_t>(s * kAudioRate);
  float prev = 0.0f;
  for (int i = 0; i < kAudioRate / 20; ++i) {
    float tS = static_cast<float>(i) / kAudioRate;
    float n = noise();
    t.add(start + i, (n - prev) * 0.5f * amp * std::exp(-tS * 80.0f), pan);  // differenced noise: bright
    prev = n;
  }
}

SoundClip finish(std::string name, Track& t, bool loops, float gain = 0.9f) {
  float peak = 1e-6f;
  for (std::size_t i = 0; i < t.size(); ++i) peak = std::max({peak, std::abs(t.l[i]), std::abs(t.r[i])});
  // One factor for both channels keeps the panning intact: a peak of 1.4 with a gain of 0.7 gives
  // k = 0.5. The tiny starting peak keeps a silent track from dividing by zero.
  float k = gain / peak;
  SoundClip c{std::move(name), {}, loops, 1.0f};
  c.samples.resize(t.size() * 2);
  for (std::size_t i = 0; i < t.size(); ++i) {
    c.samples[2 * i] = static_cast<int16_t>(std::clamp(t.l[i] * k, -1.0f, 1.0f) * 32767.0f);
    c.samples[2 * i + 1] = static_cast<int16_t>(std::clamp(t.r[i] * k, -1.0f, 1.0f) * 32767.0f);
  }
  return c;
}

// Each chord needs at least one note, as the bass takes its root from the first.
struct Song {
  float bpm;
  std::vector<std::vector<int>> chords;  // one per bar, midi notes
  Wave pad, bass;
  bool drive;    // race: eighth-note bass, kick on every beat, sixteenth arpeggio
  bool arpeggio; // ending: plucked arpeggio
};

SoundClip compose(std::string name, const Song& s, float gain) {
  const float beat = 60.0f / s.bpm, bar = beat * 4;
  const auto bars = static_cast<int>(s.chords.size());
  Noise noise;
  // The length is a whole number of bars, which keeps the beat steady over the loop: four bars at
  // 100 bpm last 9.6 s, or 423360 frames.
  Track t(static_cast<std::size_t>(bar * bars * kAudioRate));
  for (int b = 0; b < bars; ++b) {
    const auto& ch = s.chords[b];
    float t0 = b * bar;
    // Each pad outlasts its bar and overlaps the next one's attack: at 100 bpm it sounds for 2.28
    // + 0.2 s in a bar of 2.4 s. The last bar's tail wraps into the first. Three notes are panned
    // to -0.3, 0 and 0.3.
    for (std::size_t k = 0; k < ch.size(); ++k)
      note(t, t0, bar * 0.95f, midi(ch[k]), 0.09f, s.pad, (static_cast<float>(k) - 1.0f) * 0.3f, 0.08f, 0.2f);
    int root = ch[0] - 24;
    if (s.drive) {
      // The fourth and eighth notes of the bar jump up an octave.
      for (int e = 0; e < 8; ++e) note(t, t0 + e * beat * 0.5f, beat * 0.4f, midi(root + (e % 4 == 3 ? 12 : 0)), 0.22f, s.bass);
      // Sixteen steps over a three-note chord shift the pattern against the beat; it starts again
      // with each bar.
      for (int q = 0; q < 16; ++q)
        note(t, t0 + q * beat * 0.25f, beat * 0.2f, midi(ch[q % ch.size()] + 12), 0.05f, Wave::Square, q % 2 ? 0.4f : -0.4f,
             0.005f, 0.05f);
    } else {
      note(t, t0, beat * 1.8f, midi(root), 0.25f, s.bass);
      note(t, t0 + beat * 2, beat * 1.8f, midi(root + 7), 0.2f, s.bass);
    }
    if (s.arpeggio)
      for (int e = 0; e < 8; ++e)
        note(t, t0 + e * beat * 0.5f, beat * 0.3f, midi(ch[e % ch.size()] + 12), 0.08f, Wave::Triangle,
             e % 2 ? 0.3f : -0.3f, 0.003f, 0.25f);
    // Snare and hats draw from one generator in turn, so each hit differs, and reordering these
    // calls changes the samples of the whole song.
    for (int q = 0; q < 4; ++q) {
      float tq = t0 + q * beat;
      if (s.drive || q % 2 == 0) kick(t, tq, 0.6f);
      if (q % 2 == 1) snare(t, noise, tq, s.drive ? 0.35f : 0.2f);
      hat(t, noise, tq, 0.15f, 0.3f);
      hat(t, noise, tq + beat * 0.5f, 0.1f, 0.3f);
      if (s.drive) {
        hat(t, noise, tq + beat * 0.25f, 0.06f, -0.3f);
        hat(t, noise, tq + beat * 0.75f, 0.06f, -0.3f);
      }
    }
  }
  return finish(std::move(name), t, true, gain);
}

// A four-stroke single: a pulse train at the firing rate through a resonant body, with a
// little noise; a whole number of cycles so the loop joins without a click.
SoundClip engineVariant(float pitch) {
  const float baseHz = 38.0f;
  const int cycles = std::max(4, static_cast<int>(std::round(baseHz * pitch * 0.4f)));
  // The length is rounded to whole frames and the frequency then adjusted to fit. At pitch 1 there
  // are 15 cycles in 17408 frames, which makes f a hair under 38 Hz.
  const auto frames = static_cast<std::size_t>(std::round(cycles * kAudioRate / (baseHz * pitch)));
  const float f = static_cast<float>(cycles) * kAudioRate / static_cast<float>(frames);
  Track t(frames);
  Noise noise;
  float lp = 0.0f;
  // The first pass only settles the filter, so the recorded pass ends where it starts.
  for (int pass = 0; pass < 2; ++pass)
    for (std::size_t i = 0; i < frames; ++i) {
      float ph = f * static_cast<float>(i) / kAudioRate;
      float p = ph - std::floor(ph);
      // The offset takes away nearly all of the pulse's mean, which is about 0.22.
      float pulse = std::exp(-p * 9.0f) * 2.0f - 0.25f;
      // The overtones are whole multiples of the firing rate, so they also complete their cycles
      // at the seam.
      float body = 0.55f * osc(Wave::Saw, ph) + 0.3f * std::sin(kTau * ph * 2.0f) + 0.15f * std::sin(kTau * ph * 3.0f);
      float v = pulse * 0.6f + body * 0.5f + noise() * 0.08f;
      lp += (v - lp) * 0.35f;
      if (pass == 1) t.add(i, lp);
    }
  SoundClip c = finish("engine", t, true, 0.7f);
  c.pitch = pitch;
  return c;
}

// Noise loops: the end fades into the start so the seam is silent.
SoundClip noiseLoop(std::string name, float seconds, float cutoff, float toneHz, float toneAmp, float wobbleHz) {
  auto frames = static_cast<std::size_t>(seconds * kAudioRate);
  std::vector<float> raw(frames);
  Noise noise;
  float lp = 0.0f, lp2 = 0.0f;
  for (std::size_t i = 0; i < frames; ++i) {
    float tS = static_cast<float>(i) / kAudioRate;
    // The cutoff is a smoothing factor per sample, not a frequency: nearer 1 lets more treble
    // through. Taking away half of the second, smoother stage below thins out the lows.
    lp += (noise() - lp) * cutoff;
    lp2 += (lp - lp2) * cutoff;
    // The wobble shifts the phase by up to 3 radians, so at 5 Hz the skid's tone swings 15 Hz
    // either side of 1150.
    float tone = std::sin(kTau * toneHz * tS + 3.0f * std::sin(kTau * wobbleHz * tS)) * toneAmp;
    raw[i] = (lp - lp2 * 0.5f) + tone;
  }
  // The last fifth is blended into the start and not played by itself, so one second of noise
  // gives a loop of 0.8 s.
  const std::size_t fade = frames / 5;
  Track t(frames - fade);
  for (std::size_t i = 0; i < t.size(); ++i) {
    float v = raw[i];
    if (i < fade) {
      float k = static_cast<float>(i) / fade;
      // At i = 0 this is purely raw[t.size()], the sample that follows the last one played, so the
      // loop runs on without a step.
      v = raw[i] * k + raw[t.size() + i] * (1.0f - k);
    }
    t.add(i, v);
  }
  return finish(std::move(name), t, true, 0.6f);
}

SoundClip coinClip() {
  Track t(static_cast<std::size_t>(0.45f * kAudioRate));
  note(t, 0.0f, 0.06f, midi(83), 0.5f, Wave::Square, -0.1f, 0.002f, 0.05f);
  // The second note enters as the first begins its release. Its own tail ends at 0.43 s, inside
  // the 0.45 s track, so nothing wraps round to the start of this unlooped clip.
  note(t, 0.06f, 0.22f, midi(88), 0.5f, Wave::Square, 0.1f, 0.002f, 0.15f);
  note(t, 0.06f, 0.22f, midi(100), 0.12f, Wave::Sine, 0.0f, 0.002f, 0.15f);
  return finish("coin", t, false, 0.8f);
}

}  // namespace

std::vector<std::string_view> SoundBank::clipNames() { return {"engine", "coin", "nitro", "skid"}; }

std::vector<std::string_view> SoundBank::songNames() { return {"menu_music", "race_music", "ending_music"}; }

SoundClip SoundBank::song(std::string_view name) {
  if (name == "menu_music")
    return compose(std::string(name), {100.0f, {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}}, Wave::Triangle,
                                   Wave::Sine, false, false}, 0.7f);
  if (name == "race_music")
    return compose(std::string(name), {140.0f, {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}}, Wave::Saw, Wave::Saw,
                                   true, false}, 0.7f);
  if (name == "ending_music")
    return compose(std::string(name), {92.0f, {{60, 64, 67}, {55, 59, 62}, {57, 60, 64}, {53, 57, 60}}, Wave::Sine,
                                     Wave::Triangle, false, true}, 0.7f);
  return {};
}

void SoundBank::synthesise() {
  clips_.clear();
  engine_.clear();
  clips_.push_back(coinClip());
  clips_.push_back(noiseLoop("nitro", 1.2f, 0.25f, 0.0f, 0.0f, 0.0f));
  clips_.push_back(noiseLoop("skid", 1.0f, 0.6f, 1150.0f, 0.35f, 5.0f));
  // Pitches from idle to the limiter, a semitone and a half apart.
  for (float p = 0.5f; p < 2.61f; p *= 1.09f) engine_.push_back(engineVariant(p));
  // The variants must exist by now, since the index is used unchecked. The nearest to 1 is the
  // ninth, at about 0.996, and the bank keeps a copy of it under the name "engine".
  clips_.push_back(engine_[engineVariantFor(1.0f)]);
}

// The pointer leads into clips_, so it holds only until the next synthesise(). Songs are not found
// here.
const SoundClip* SoundBank::find(std::string_view name) const {
  for (auto& c : clips_)
    if (c.name == name) return &c;
  return nullptr;
}

std::size_t SoundBank::engineVariantFor(float pitch) const {
  std::size_t best = 0;
  float bestD = 1e9f;
  for (std::size_t i = 0; i < engine_.size(); ++i) {
    // The logarithm of the ratio measures musical distance, so an octave up and an octave down
    // count the same. The floor of 0.05 keeps it finite for a pitch of zero or less. With no
    // variants made the result is 0, which is then no valid index.
    float d = std::abs(std::log(std::max(pitch, 0.05f) / engine_[i].pitch));
    if (d < bestD) {
      bestD = d;
      best = i;
    }
  }
  return best;
}

}  // namespace dr
