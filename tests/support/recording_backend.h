#pragma once
// A saved game that hands every written key to a list, so a test sees what reached the disk
// and when.
#include <string>
#include <vector>

#include "engine/prefs.h"

namespace dr::test {

class RecordingBackend : public PrefsBackend {
public:
  explicit RecordingBackend(std::vector<std::string>& written) : written_(written) {}
  std::vector<PrefEntry> loadAll() override { return {}; }
  WriteOutcome write(const std::vector<PrefEntry>& changed) override {
    for (const auto& e : changed) written_.push_back(e.key);
    return WriteOutcome::Written;
  }

private:
  std::vector<std::string>& written_;
};

}  // namespace dr::test
