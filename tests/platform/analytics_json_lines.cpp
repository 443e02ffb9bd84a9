/*
 * Checks the analytics sinks: one appends each event as a line of JSON to analytics.jsonl in a
 * given folder, the other keeps events in memory. The clock is passed in, so the time in each line
 * can be compared exactly. The scratch folder and the list of logged errors come from the shared
 * fixture.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/log.h"
#include "platform/analytics.h"
#include "support/scratch_dir_fixture.h"

namespace dr {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

class AnalyticsJsonLines : public test::ScratchDirTest {
protected:
  std::vector<std::string> lines(const fs::path& file) {
    std::vector<std::string> out;
    std::ifstream in(file);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }

  static JsonLinesAnalytics::Clock fixedClock() {
    // 2024-05-01T12:34:56.789Z
    return [] { return system_clock::time_point(milliseconds(1714566896789)); };
  }
};

TEST_F(AnalyticsJsonLines, OneParsableLinePerEventWithTimeNameAndParams) {
  JsonLinesAnalytics analytics(dir.string(), fixedClock());
  analytics.customEvent("LevelNumber", {{"Levels :", 7}});
  // The line break inside the string must be written as an escape, or the event would be split
  // over two lines and the count below would be 3.
  analytics.customEvent("Mixed", {{"i", -3}, {"f", 0.1f}, {"s", std::string("quad \"bike\"\n")}});

  const auto got = lines(dir / "analytics.jsonl");
  ASSERT_EQ(got.size(), 2u);
  const auto first = nlohmann::json::parse(got[0]);
  EXPECT_EQ(first, nlohmann::json::parse(
                       R"({"time":"2024-05-01T12:34:56.789Z","name":"LevelNumber","params":{"Levels :":7}})"));
  // Needed besides the comparison above, because nlohmann's json treats 7 and 7.0 as equal.
  EXPECT_TRUE(first["params"]["Levels :"].is_number_integer());

  const auto second = nlohmann::json::parse(got[1]);
  EXPECT_EQ(second["params"]["i"], -3);
  // The float must be written in its short form. Widened to double first, 0.1f would read back as
  // about 0.10000000149.
  EXPECT_EQ(second["params"]["f"].get<double>(), 0.1);
  EXPECT_EQ(second["params"]["s"], "quad \"bike\"\n");
  EXPECT_EQ(analytics.written(), 2);
  EXPECT_TRUE(errors.empty());
}

// Each logger is a temporary that is gone by the end of its statement, so the second one has to
// open an existing file without truncating it.
TEST_F(AnalyticsJsonLines, AppendsToWhatEarlierRunsWrote) {
  JsonLinesAnalytics(dir.string(), fixedClock()).customEvent("a", {});
  JsonLinesAnalytics(dir.string(), fixedClock()).customEvent("b", {});
  const auto got = lines(dir / "analytics.jsonl");
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(nlohmann::json::parse(got[1])["name"], "b");
  EXPECT_TRUE(nlohmann::json::parse(got[1])["params"].is_object());
}

// The bytes ff, fe and fd never occur in UTF-8, and nlohmann's dump throws on them by default. The
// test asks for one valid line and leaves open what replaces the bytes.
TEST_F(AnalyticsJsonLines, BrokenTextDoesNotCostTheEvent) {
  JsonLinesAnalytics analytics(dir.string(), fixedClock());
  analytics.customEvent("bad\xff", {{"k\xfe", std::string("v\xfd")}});
  const auto got = lines(dir / "analytics.jsonl");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_TRUE(nlohmann::json::accept(got[0]));
}

TEST_F(AnalyticsJsonLines, UnwritableFolderIsLoggedOnceAndTheGameGoesOn) {
  const fs::path missing = dir / "not-there";
  JsonLinesAnalytics analytics(missing.string(), fixedClock());
  for (int i = 0; i < 3; ++i) analytics.customEvent("LevelNumber", {{"Levels :", i}});
  // Three events are lost but only the first failure is logged; a successful write allows the next
  // failure to be logged again.
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("analytics.jsonl"), std::string::npos);
  EXPECT_EQ(analytics.lost(), 3);

  // Once the folder is back, events are written again; a later outage is reported afresh.
  fs::create_directories(missing);
  analytics.customEvent("LevelNumber", {{"Levels :", 9}});
  EXPECT_EQ(lines(missing / "analytics.jsonl").size(), 1u);
  // On Linux a file handle kept open would go on writing to the deleted file, so this outage is
  // noticed only if the file is opened anew for the event.
  fs::remove_all(missing);
  analytics.customEvent("LevelNumber", {{"Levels :", 10}});
  EXPECT_EQ(errors.size(), 2u);
}

// Times before 1970 must round down: -1 ms is the last millisecond of 1969, not a negative
// fraction of 1970. The last case is the leap day of 2000, a century year that has one.
TEST(AnalyticsUtc, FormatsUtcWithMilliseconds) {
  struct Case {
    long long ms;
    const char* text;
  };
  for (const Case c : {Case{0, "1970-01-01T00:00:00.000Z"}, Case{1714566896789, "2024-05-01T12:34:56.789Z"},
                       Case{-1, "1969-12-31T23:59:59.999Z"}, Case{951782400000, "2000-02-29T00:00:00.000Z"}})
    EXPECT_EQ(JsonLinesAnalytics::formatUtc(system_clock::time_point(milliseconds(c.ms))), c.text) << c.ms;
}

TEST(AnalyticsRecording, KeepsEveryEventInOrder) {
  RecordingAnalytics analytics;
  Analytics& sink = analytics;
  sink.customEvent("LevelNumber", {{"Levels :", 7}});
  sink.customEvent("Other", {{"f", 1.5f}});
  ASSERT_EQ(analytics.events().size(), 2u);
  EXPECT_EQ(analytics.events()[0], (RecordingAnalytics::Event{"LevelNumber", {{"Levels :", 7}}}));
  EXPECT_EQ(std::get<float>(analytics.events()[1].params.at("f")), 1.5f);
  analytics.clear();
  EXPECT_TRUE(analytics.events().empty());
}

}  // namespace
}  // namespace dr
