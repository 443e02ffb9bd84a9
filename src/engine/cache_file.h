#pragma once
// Files the game can always make again, kept between runs so that it need not: each is keyed by
// a hash of everything it was made from. A file is never trusted: one that is damaged, cut short,
// made from other inputs or not ours at all reads as absent, and the next write replaces it.
// Writes go to a temporary file that is renamed into place, so a reader never sees half of one;
// a folder that cannot be created or written only means nothing is kept.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dr {

inline constexpr uint64_t kContentHashStart = 1469598103934665603ull;
// FNV-1a over `bytes`, going on from `h`: chain calls to hash several pieces.
uint64_t contentHash(std::span<const uint8_t> bytes, uint64_t h = kContentHashStart);
uint64_t contentHash(std::string_view text, uint64_t h = kContentHashStart);

class CacheFolder {
public:
  // An empty folder keeps nothing.
  explicit CacheFolder(std::string folder) : folder_(std::move(folder)) {}

  bool enabled() const { return !folder_.empty(); }
  // The bytes last written under `name` with this `key`; nothing when there are none, or the
  // file fails any check.
  std::optional<std::vector<uint8_t>> read(std::string_view name, uint64_t key) const;
  // Keeps `bytes` under `name` for `key`, replacing what was there. False (logged as a debug
  // line) when the folder cannot take it.
  bool write(std::string_view name, uint64_t key, std::span<const uint8_t> bytes) const;

  // Where `name` lives (for tests and messages).
  std::string pathOf(std::string_view name) const;

private:
  std::string folder_;
};

}  // namespace dr
