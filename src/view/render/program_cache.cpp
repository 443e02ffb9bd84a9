/*
 * Keeps linked programs, and empty marks, in a folder under keys mixed from the driver's identity
 * and a source hash. A program to be kept goes through beforeLink, the caller's link and then
 * store, and load brings it back on a later run. Each failure in load returns 0, which tells the
 * caller to compile.
 */
#include "view/render/program_cache.h"

#include <cstring>
#include <vector>

#include "engine/log.h"

namespace dr {
namespace {

std::string_view glText(GLenum what) {
  // glGetString returns null on an error, and a string_view must not be built from null.
  const auto* s = reinterpret_cast<const char*>(glGetString(what));
  return s ? std::string_view(s) : std::string_view();
}

std::string fileName(std::string_view name) { return std::string(name) + ".program"; }

}  // namespace

ProgramCache::ProgramCache(std::string folder, GlDialect dialect) : folder_(std::move(folder)) {
  // Programs need both a folder and a driver that offers binaries. The driver is hashed below even
  // when it offers none, because marks depend on the folder alone.
  enabled_ = folder_.enabled() && programBinariesOffered(dialect);
  if (!folder_.enabled()) return;
  // A driver's update changes its version string; its programs then no longer fit.
  for (GLenum what : {GL_VENDOR, GL_RENDERER, GL_VERSION, GL_SHADING_LANGUAGE_VERSION}) {
    driverHash_ = contentHash(glText(what), driverHash_);
    // The separator keeps the strings apart: without it "ab" then "c" would hash like "a" then
    // "bc".
    driverHash_ = contentHash(std::string_view("\n"), driverHash_);
  }
}

uint64_t ProgramCache::keyOf(uint64_t sourceHash) const {
  return contentHash(std::span(reinterpret_cast<const uint8_t*>(&sourceHash), sizeof sourceHash), driverHash_);
}

GLuint ProgramCache::load(std::string_view name, uint64_t sourceHash) const {
  if (!enabled_) return 0;
  auto bytes = folder_.read(fileName(name), keyOf(sourceHash));
  // A kept file is four bytes of binary format followed by the driver's data, so one of four bytes
  // or fewer holds no program.
  if (!bytes || bytes->size() <= sizeof(uint32_t)) return 0;
  uint32_t format = 0;
  std::memcpy(&format, bytes->data(), sizeof format);
  GLuint prog = glCreateProgram();
  glProgramBinary(prog, format, bytes->data() + sizeof format, static_cast<GLsizei>(bytes->size() - sizeof format));
  GLint ok = 0;
  glGetProgramiv(prog, GL_LINK_STATUS, &ok);
  if (ok) return prog;
  // Refused (say, a driver that changed without saying so): compiled again, and kept anew.
  Log::debug("view: the driver does not take the kept program {}", name);
  glDeleteProgram(prog);
  return 0;
}

void ProgramCache::beforeLink(GLuint program) const {
  if (enabled_) glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
}

void ProgramCache::store(std::string_view name, uint64_t sourceHash, GLuint program) const {
  if (!enabled_) return;
  GLint length = 0;
  glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
  if (length <= 0) return;
  std::vector<uint8_t> bytes(sizeof(uint32_t) + static_cast<size_t>(length));
  GLenum format = 0;
  GLsizei written = 0;
  glGetProgramBinary(program, length, &written, &format, bytes.data() + sizeof(uint32_t));
  if (written <= 0) return;
  const auto format32 = static_cast<uint32_t>(format);
  std::memcpy(bytes.data(), &format32, sizeof format32);
  // The driver may write less than the length it announced; the unused tail is cut off before the
  // file is written.
  bytes.resize(sizeof(uint32_t) + static_cast<size_t>(written));
  folder_.write(fileName(name), keyOf(sourceHash), bytes);
}

bool ProgramCache::marked(std::string_view name, uint64_t sourceHash) const {
  // An empty file counts as a mark, since only its presence under the right key is asked for. The
  // name lacks the ".program" ending, so a mark and a program of the same name do not collide.
  return folder_.read(name, keyOf(sourceHash)).has_value();
}

void ProgramCache::mark(std::string_view name, uint64_t sourceHash) const {
  folder_.write(name, keyOf(sourceHash), {});
}

}  // namespace dr
