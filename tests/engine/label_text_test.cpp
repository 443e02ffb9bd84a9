// The race clock is written digit by digit where it can be: it must read as the format does.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "engine/label_text.h"

namespace dr {
namespace {

TEST(LabelClock, ReadsAsTwoDigitFieldsForEveryValue) {
  const int values[][2] = {{0, 0}, {3, 7}, {9, 59}, {10, 0}, {99, 99}, {100, 5}, {7, 100}, {-1, 5}, {12, -3}, {1234, 56}};
  TextLabel label;
  for (const auto& v : values) {
    setLabelClock(&label, v[0], v[1]);
    EXPECT_EQ(label.text, fmt::format("{:02}:{:02}", v[0], v[1])) << v[0] << " " << v[1];
    setLabelClock(&label, v[0], v[1], '+');
    EXPECT_EQ(label.text, fmt::format("+{:02}:{:02}", v[0], v[1])) << v[0] << " " << v[1];
  }
}

}  // namespace
}  // namespace dr
