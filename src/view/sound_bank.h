#pragma once
// The game's sounds, synthesised: no recorded files. Music loops are a few bars of
// chords, bass and drums; the engine comes in pitched variants so its note can follow the revs.
// Pure CPU (16-bit stereo at 44.1 kHz), so tests can check the clips without an audio device.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dr {

inline constexpr int kAudioRate = 44100;

struct SoundClip {
  std::string name;
  std::vector<int16_t> samples;  // interleaved stereo
  bool loops = false;            // made to repeat seamlessly
  float pitch = 1.0f;            // engine variants only

  std::size_t frames() const { return samples.size() / 2; }
  float seconds() const { return static_cast<float>(frames()) / kAudioRate; }
};

class SoundBank {
public:
  // Builds the clips any scene may play at any moment (clipNames()): "engine" (variants),
  // "coin", "nitro", "skid".
  void synthesise();
  // A scene plays one song, and each is a megabyte or two: they are made one at a time, when a
  // scene first plays them, rather than all kept in the bank. An empty clip for any other name.
  static SoundClip song(std::string_view name);
  static std::vector<std::string_view> songNames();

  const SoundClip* find(std::string_view name) const;
  // The engine variant whose pitch is nearest to `pitch`; index into engineVariants().
  std::size_t engineVariantFor(float pitch) const;
  const std::vector<SoundClip>& engineVariants() const { return engine_; }
  const std::vector<SoundClip>& clips() const { return clips_; }

  static std::vector<std::string_view> clipNames();

private:
  std::vector<SoundClip> clips_;
  std::vector<SoundClip> engine_;
};

}  // namespace dr
