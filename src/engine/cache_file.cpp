#include "engine/cache_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/log.h"

namespace dr {
namespace {

// A file is this header, then the bytes. The hash of the bytes catches a file damaged in place;
// the size, one cut short or grown; the key, one made from other inputs.
constexpr char kMagic[8] = {'D', 'R', 'c', 'a', 'c', 'h', 'e', '1'};
struct Header {
  char magic[8];
  uint64_t key;
  uint64_t size;
  uint64_t bytesHash;
};
static_assert(sizeof(Header) == 32);

// Anything larger is not one of ours (a linked program is a few hundred kilobytes at most).
constexpr uint64_t kMaxBytes = 64u << 20;

bool writeAll(int fd, const void* data, size_t n) {
  const auto* p = static_cast<const uint8_t*>(data);
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

bool readAll(int fd, void* data, size_t n) {
  auto* p = static_cast<uint8_t*>(data);
  while (n > 0) {
    const ssize_t r = ::read(fd, p, n);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    p += r;
    n -= static_cast<size_t>(r);
  }
  return true;
}

}  // namespace

uint64_t contentHash(std::span<const uint8_t> bytes, uint64_t h) {
  for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

uint64_t contentHash(std::string_view text, uint64_t h) {
  return contentHash(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), h);
}

std::string CacheFolder::pathOf(std::string_view name) const { return folder_ + "/" + std::string(name); }

std::optional<std::vector<uint8_t>> CacheFolder::read(std::string_view name, uint64_t key) const {
  if (!enabled()) return std::nullopt;
  const std::string path = pathOf(name);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return std::nullopt;
  std::optional<std::vector<uint8_t>> out;
  struct stat st {};
  Header h{};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && readAll(fd, &h, sizeof h) &&
      std::memcmp(h.magic, kMagic, sizeof kMagic) == 0 && h.key == key && h.size <= kMaxBytes &&
      static_cast<uint64_t>(st.st_size) == sizeof h + h.size) {
    std::vector<uint8_t> bytes(h.size);
    if (readAll(fd, bytes.data(), bytes.size()) && contentHash(bytes) == h.bytesHash) out = std::move(bytes);
  }
  ::close(fd);
  if (!out) Log::debug("cache: {} does not fit; it will be made again", path);
  return out;
}

bool CacheFolder::write(std::string_view name, uint64_t key, std::span<const uint8_t> bytes) const {
  if (!enabled() || bytes.size() > kMaxBytes) return false;
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  // One temporary name per process and write: two games starting at once never share one.
  static std::atomic<unsigned> serial{0};
  const std::string path = pathOf(name);
  const std::string temp = path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(serial++);
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    Log::debug("cache: cannot write in {}: {}", folder_, std::strerror(errno));
    return false;
  }
  Header h{};
  std::memcpy(h.magic, kMagic, sizeof kMagic);
  h.key = key;
  h.size = bytes.size();
  h.bytesHash = contentHash(bytes);
  bool ok = writeAll(fd, &h, sizeof h) && writeAll(fd, bytes.data(), bytes.size());
  ok = (::close(fd) == 0) && ok;
  if (ok && ::rename(temp.c_str(), path.c_str()) == 0) return true;
  Log::debug("cache: cannot write {}: {}", path, std::strerror(errno));
  ::unlink(temp.c_str());
  return false;
}

}  // namespace dr
