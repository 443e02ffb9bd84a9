#pragma once
// Linked GLSL programs kept between runs in the form the driver hands back (glGetProgramBinary),
// each keyed by the driver and the program's whole source text, so that a start can skip
// compiling and linking. Nothing is kept where the folder is empty or the driver offers no binary
// form (WebGL never does): there every program is compiled, as it always is the first time.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/cache_file.h"
#include "view/render/gl_dialect.h"

namespace dr {

class ProgramCache {
public:
  ProgramCache() : folder_(std::string()) {}
  // Needs the GL context, to ask the driver who it is and whether it hands programs back.
  ProgramCache(std::string folder, GlDialect dialect);

  bool enabled() const { return enabled_; }
  // The program kept under `name` for this source, linked and ready; 0 when there is none, it is
  // from other sources or another driver, or the driver no longer takes it.
  GLuint load(std::string_view name, uint64_t sourceHash) const;
  // Before linking a program that will be stored: some drivers only hand back programs asked
  // for in advance.
  void beforeLink(GLuint program) const;
  // Keeps a linked program under `name`, replacing what was there.
  void store(std::string_view name, uint64_t sourceHash, GLuint program) const;
  // Whether `mark` was left under `name` for these sources and this driver: that something made
  // from them with this driver was done before. Marks are kept whether or not the driver hands
  // programs back, and not at all with an empty folder.
  bool marked(std::string_view name, uint64_t sourceHash) const;
  void mark(std::string_view name, uint64_t sourceHash) const;

private:
  uint64_t keyOf(uint64_t sourceHash) const;

  CacheFolder folder_;
  uint64_t driverHash_ = kContentHashStart;
  bool enabled_ = false;
};

}  // namespace dr
