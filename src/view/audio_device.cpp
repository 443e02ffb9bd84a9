/*
 * Keeps the mixer's channels in step with the scene's audio sources. Once open() has wrapped the
 * bank's clips in chunks, update() works in a fixed order: drop the sounds of a replaced scene,
 * apply a pause change, collect channels that ended, then match active sources to voices and
 * start, restart or halt their channels. A voice holds its source's channel, -1 when silent, and
 * the last play count seen. Song sources stay silent until their chunk is ready.
 */
#include "view/audio_device.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <future>

#include "engine/audio.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "view/mixer_library.h"
#include "view/prepare_launch.h"

namespace dr {
namespace {

constexpr int kChannels = 48;

// The chunk only points at the samples, so the clip's buffer must neither move nor be freed before
// freeChunk. The length is in bytes: 1000 samples give 2000.
Mix_Chunk* wrap(const MixerLibrary& mix, const SoundClip& c) {
  // The bank owns the samples for as long as the device is open.
  return mix.quickLoadRaw(reinterpret_cast<Uint8*>(const_cast<int16_t*>(c.samples.data())),
                           static_cast<Uint32>(c.samples.size() * sizeof(int16_t)));
}

}  // namespace

AudioDevice::AudioDevice() {
  voices_.reserve(64);
  for (auto name : SoundBank::songNames()) songs_.push_back({name, {}, {}, nullptr, false});
}

void AudioDevice::prepare() {
  if (open_ || synthesised_.valid()) return;
  synthesised_ = prepareInBackground([this] { bank_.synthesise(); });
}

bool AudioDevice::open() {
  if (open_) return true;
  if (synthesised_.valid()) synthesised_.get();
  else bank_.synthesise();
  mix_ = mixerLibrary();
  if (!mix_) {
    Log::error("audio: no mixer library ({}); the game runs silent", SDL_GetError());
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::error("audio: no audio device ({}); the game runs silent", SDL_GetError());
    return false;
  }
  // Exactly our clips' format: SDL converts for the hardware, so the raw chunks stay valid.
  if (mix_->openAudioDevice(kAudioRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
    Log::error("audio: cannot open the mixer ({}); the game runs silent", Mix_GetError());
    // open_ is still false here, so close() would return early and never undo the
    // SDL_InitSubSystem above.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  mix_->allocateChannels(kChannels);
  for (auto& c : bank_.clips()) clipChunks_.push_back(wrap(*mix_, c));
  for (auto& c : bank_.engineVariants()) engineChunks_.push_back(wrap(*mix_, c));
  open_ = true;
  Log::info("audio: {} clips and {} engine notes synthesised", clipChunks_.size(), engineChunks_.size());
  return true;
}

void AudioDevice::close() {
  if (!open_) return;
  // Channels stop before their chunks are freed, and the chunks are freed before the mixer closes.
  mix_->haltChannel(-1);
  for (auto* c : clipChunks_) mix_->freeChunk(c);
  for (auto* c : engineChunks_) mix_->freeChunk(c);
  for (Song& song : songs_) song.wanted = false;
  releaseUnwantedSongs();
  clipChunks_.clear();
  engineChunks_.clear();
  voices_.clear();
  mix_->closeAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  open_ = false;
}

int AudioDevice::voicesPlaying() const { return open_ ? mix_->playing(-1) : 0; }

Mix_Chunk* AudioDevice::songChunk(Song& song) {
  song.wanted = true;
  if (song.chunk) return song.chunk;
  if (!song.making.valid()) song.making = prepareInBackground([name = song.name] { return SoundBank::song(name); });
  // Where work is deferred (the browser) it runs here, on taking it.
  if (song.making.wait_for(std::chrono::seconds(0)) == std::future_status::timeout) return nullptr;
  song.clip = song.making.get();
  // Wraps the clip in its final place in the Song; releaseUnwantedSongs() empties it only after
  // freeing the chunk that points into it.
  song.chunk = wrap(*mix_, song.clip);
  return song.chunk;
}

void AudioDevice::releaseUnwantedSongs() {
  for (Song& song : songs_)
    if (!song.wanted && song.chunk) {
      mix_->freeChunk(song.chunk);
      song.chunk = nullptr;
      song.clip = {};
    }
}

Mix_Chunk* AudioDevice::chunkFor(const AudioSource& s, int& variant, bool& pending) {
  variant = -1;
  pending = false;
  for (Song& song : songs_)
    if (song.name == s.clip) {
      Mix_Chunk* chunk = songChunk(song);
      pending = !chunk;
      return chunk;
    }
  if (s.clip == "engine" && !engineChunks_.empty()) {
    variant = static_cast<int>(bank_.engineVariantFor(s.pitch));
    return engineChunks_[static_cast<std::size_t>(variant)];
  }
  const auto& clips = bank_.clips();
  for (std::size_t i = 0; i < clips.size(); ++i)
    if (clips[i].name == s.clip) return clipChunks_[i];
  return nullptr;
}

void AudioDevice::start(Voice& v, Mix_Chunk* chunk, int loops) {
  // A voice with a channel restarts on it; otherwise -1 takes any free channel. The result is -1
  // when all are busy. A source volume of 0.5 becomes 64 of 128.
  int ch = mix_->playChannelTimed(v.channel >= 0 ? v.channel : -1, chunk, loops, -1);
  v.channel = ch;
  if (ch >= 0) mix_->volume(ch, static_cast<int>(std::clamp(v.source->volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

void AudioDevice::update(Scene& scene, bool paused, uint64_t sceneLoads) {
  if (!open_) return;
  // A new scene can sit at the old one's address, so the load count is compared too.
  if (&scene != scene_ || sceneLoads != sceneLoads_) {
    // The old scene's sources are gone; so is their sound.
    mix_->haltChannel(-1);
    voices_.clear();
    for (Song& song : songs_) song.wanted = false;
    // The release waits until the pass over the sources has marked the songs this scene wants, so
    // a shared song keeps its chunk.
    sceneChanged_ = true;
    scene_ = &scene;
    sceneLoads_ = sceneLoads;
  }
  if (paused != paused_) {
    if (paused) mix_->pause(-1);
    else mix_->resume(-1);
    paused_ = paused;
  }

  // First learn which one-shots ended, before any new sound can take their channels.
  for (Voice& v : voices_) {
    v.seen = false;
    if (v.channel >= 0 && !mix_->playing(v.channel)) {
      v.channel = -1;
      if (!v.source->loop) v.source->finished();
    }
  }

  for (auto& up : scene.objects()) {
    if (!up->activeInHierarchy()) continue;
    for (auto& cp : up->components()) {
      auto* s = dynamic_cast<AudioSource*>(cp.get());
      if (!s) continue;
      auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.source == s; });
      bool fresh = it == voices_.end();
      if (fresh) {
        voices_.push_back({s, -1, -1, 0, false});
        it = voices_.end() - 1;
      }
      Voice& v = *it;
      v.seen = true;
      int variant = -1;
      bool pending = false;
      Mix_Chunk* chunk = chunkFor(*s, variant, pending);
      // The error is logged at most once per source in a scene, as only its first sighting is
      // fresh. Skipping the rest leaves v.playCount alone, so a play requested while a song is
      // being made still counts when the chunk arrives.
      if (!chunk) {
        if (fresh && !pending) Log::error("audio: no clip named \"{}\" (object {})", s->clip, up->name());
        continue;
      }
      const bool playing = s->isPlaying();
      if (s->loop) {
        if (playing && !paused && v.channel < 0) {
          start(v, chunk, -1);
          v.variant = variant;
        } else if (!playing && v.channel >= 0) {
          mix_->haltChannel(v.channel);
          v.channel = -1;
        } else if (v.channel >= 0 && variant >= 0 && variant != v.variant) {
          // A new note for the revs: restart on the same channel.
          start(v, chunk, -1);
          v.variant = variant;
        }
      } else {
        // A count that grew by several since the last update starts one sound: 2 to 5 plays once.
        // A fresh voice holds 0, so plays made before its first update count too.
        bool requested = s->playCount() > v.playCount || (fresh && s->playOnAwake && playing);
        if (requested) {
          if (paused) {
            s->finished();  // nothing is heard while the game is muted
          } else {
            // With -1, start() takes another channel; the earlier sound runs out on its own,
            // beyond the reach of this voice's later volume changes and halts.
            v.channel = -1;  // a repeat overlaps the previous one
            start(v, chunk, 0);
            if (v.channel < 0) s->finished();
          }
        } else if (!playing && v.channel >= 0) {
          mix_->haltChannel(v.channel);
          v.channel = -1;
        }
      }
      // Also stored when a pause swallowed the play, so it does not sound after resuming.
      v.playCount = s->playCount();
      if (v.channel >= 0) mix_->volume(v.channel, static_cast<int>(std::clamp(s->volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    }
  }

  // The songs the last scene played and this one does not (restarting a race keeps its song).
  if (sceneChanged_) {
    releaseUnwantedSongs();
    sceneChanged_ = false;
  }

  // Sources on objects that went inactive fall silent.
  for (Voice& v : voices_)
    if (!v.seen && v.channel >= 0) {
      // With the channel at -1, a loop starts afresh once its object is active again; a one-shot
      // cut here gets no finished() call.
      mix_->haltChannel(v.channel);
      v.channel = -1;
    }
}

}  // namespace dr
