// World files: what a broken one is told, and how a loop's curve is sampled.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <sstream>

#include "scenes/world/loop_path.h"
#include "scenes/world/world_data.h"

namespace dr {
namespace {

using Json = nlohmann::json;

// Spoils copies of the shipped "modern" world file and checks that the parser's error names both
// the file and the broken field, then samples loop curves from control points. Each bad case
// starts from a freshly read document, so no damage carries over to the next. The spoiled document
// is turned back into text and goes through the same text parser as any other input. The curve
// tests need no file, as their control points are built in place.
Json shippedModern() {
  std::ifstream in(worldFilePath("modern"));
  std::stringstream ss;
  ss << in.rdbuf();
  return Json::parse(ss.str());
}

TEST(WorldData, TheShippedWorldsLoad) {
  for (const char* name : {"modern", "green"}) {
    const WorldDef w = loadWorldDef(worldFilePath(name));
    EXPECT_EQ(w.name, name);
    EXPECT_GE(w.loops.size(), 2u);
    for (const auto& r : w.forward) EXPECT_FALSE(r.reverse);
  }
}

struct BadCase {
  const char* label;
  void (*spoil)(Json&);
  const char* mentions;
};

// The edits index straight into the shipped file, so it must keep at least two loops and four
// variants per direction. Removing Forward entry 3 of four leaves three, which must be refused.
const BadCase kBad[] = {
    {"two checkpoints", [](Json& j) { j["routes"]["Forward"][1]["checkpoints"] = {0.3, 0.6}; },
     "routes.Forward[1].checkpoints"},
    {"unknown loop", [](Json& j) { j["routes"]["Backward"][3]["loop"] = "nowhere"; }, "no loop \"nowhere\""},
    {"unknown surface", [](Json& j) { j["loops"][0]["sections"][0]["surface"] = "lava"; }, "unknown surface \"lava\""},
    {"three variants", [](Json& j) { j["routes"]["Forward"].erase(3); }, "four variants"},
    {"missing terrain", [](Json& j) { j.erase("terrain"); }, "missing \"terrain\""},
    {"point with a word", [](Json& j) { j["loops"][1]["points"][2][0] = "east"; }, "loops[1].points[2][0]"},
    {"heights on some points only", [](Json& j) { j["loops"][0]["points"][3] = {1.0, 2.0, 3.0}; }, "every point or on none"},
    {"checkpoints out of order", [](Json& j) { j["routes"]["Forward"][0]["checkpoints"] = {0.5, 0.3, 0.7}; }, "lap order"},
};

TEST(WorldData, ABrokenFileNamesTheFileAndTheField) {
  for (const auto& c : kBad) {
    Json j = shippedModern();
    c.spoil(j);
    try {
      parseWorldDef(j.dump(), "bad.json");
      // Reached only when parsing did not throw. The failure is non-fatal, so the remaining cases
      // still run.
      ADD_FAILURE() << c.label << ": accepted";
    } catch (const WorldDataError& e) {
      const std::string msg = e.what();
      // Searching backwards from position 0 can match only at the very start, so this tests a
      // prefix.
      EXPECT_EQ(msg.rfind("bad.json: ", 0), 0u) << msg;
      EXPECT_NE(msg.find(c.mentions), std::string::npos) << c.label << ": " << msg;
    }
  }
}

TEST(WorldData, DeepNestingAndNonJsonAreRefusedCleanly) {
  // The 5000 brackets balance, so the text is well-formed JSON and its refusal cannot come from a
  // syntax error.
  std::string deep = "{\"name\":" + std::string(5000, '[') + std::string(5000, ']') + "}";
  EXPECT_THROW(parseWorldDef(deep, "deep.json"), WorldDataError);
  EXPECT_THROW(parseWorldDef("{\"name\": \"x\",", "cut.json"), WorldDataError);
  EXPECT_THROW(loadWorldDef("/nonexistent/world.json"), WorldDataError);
}

TEST(LoopPath, ACircleOfControlPointsSamplesToItsCircumferenceEvenly) {
  std::vector<glm::vec2> pts;
  const float r = 200.0f;
  // Twelve points 30 degrees apart, ending at 330. The first is not repeated, because the sampler
  // closes the loop itself.
  for (int i = 0; i < 12; ++i) {
    const float a = float(i) / 12.0f * 6.2831853f;
    pts.emplace_back(r * std::cos(a), r * std::sin(a));
  }
  const LoopPath p = LoopPath::sample(pts, {}, 2.0f);
  // The circumference is about 1256.6 m, so one percent allows roughly 12.6 m of error.
  EXPECT_NEAR(p.lengthM, 2.0f * 3.14159265f * r, 0.01f * 2.0f * 3.14159265f * r);
  for (size_t i = 0; i < p.size(); ++i) {
    EXPECT_NEAR(glm::length(p.xz[i]), r, 1.0f);
    // The modulo pairs the last sample with the first, so the closing gap is held to the same
    // step.
    EXPECT_NEAR(glm::distance(p.xz[i], p.xz[(i + 1) % p.size()]), p.stepM, 0.05f);
  }
  // Closed: the far end of the loop meets its start.
  EXPECT_LT(glm::distance(p.pointAt(p.lengthM - 0.01f), p.pointAt(0.0f)), 0.1f);
  // Distances wrap round the lap: one metre before the start is one metre short of the full
  // length.
  EXPECT_LT(glm::distance(p.pointAt(-1.0f), p.pointAt(p.lengthM - 1.0f)), 0.01f);
}

TEST(LoopPath, GivenHeightsAreCarriedAlongTheCurve) {
  const std::vector<glm::vec2> pts{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  const LoopPath p = LoopPath::sample(pts, {0.0f, 10.0f, 10.0f, 0.0f}, 2.0f);
  // Fatal on mismatch, because the loop below uses sample indices to read the heights.
  ASSERT_EQ(p.heightsM.size(), p.size());
  // Through each control point at its own height.
  for (size_t c = 0; c < pts.size(); ++c) {
    // Samples need not fall exactly on a control point, so the closest one is looked up and its
    // height is compared with some slack.
    size_t nearest = 0;
    for (size_t i = 0; i < p.size(); ++i)
      if (glm::distance(p.xz[i], pts[c]) < glm::distance(p.xz[nearest], pts[c])) nearest = i;
    EXPECT_NEAR(p.heightsM[nearest], c == 1 || c == 2 ? 10.0f : 0.0f, 0.3f) << "control point " << c;
  }
}

}  // namespace
}  // namespace dr
