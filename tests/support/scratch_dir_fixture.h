#pragma once
// A fixture for tests of things that write into a data folder and report trouble in the log:
// a fresh folder per test (named after the process and the test, so parallel runs never share
// one) and the error lines logged while the test ran.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/log.h"

namespace dr::test {

class ScratchDirTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("dr_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Log::setSink([this](LogLevel level, std::string_view line) {
      if (level == LogLevel::Error) errors.emplace_back(line);
    });
  }
  void TearDown() override {
    Log::setSink({});
    std::filesystem::remove_all(dir);
  }

  std::filesystem::path dir;
  std::vector<std::string> errors;
};

}  // namespace dr::test
