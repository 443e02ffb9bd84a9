/*
 * Reads a world's JSON text into a WorldDef and checks it on the way. parseWorldDef goes through
 * the sections in order, with a reader for each larger kind of record: terrain, loops, prop rules,
 * the start grid, then the routes. The order counts, because rules and routes name loops that must
 * already be in w.loops, and routes fall back on the world's grid. A value that breaks a rule goes
 * to DataNode::fail, and the code after a check relies on the check having held. loadWorldDef does
 * the same for a file, with worldFilePath giving its path.
 */
#include "scenes/world/world_data.h"

#include <nlohmann/json.hpp>

#include "engine/assets.h"
#include "engine/cache_file.h"
#include "scenes/data_node.h"

namespace dr {
namespace {

using Json = nlohmann::json;

// Deeper nesting than this is not world data; it is a broken or hostile file.
constexpr int kMaxDepth = 16;

const char* const kSurfaces[] = {"road_asphalt", "road_dirt", "road_mud", "terrain_grass", "terrain_dirt"};

// The caller chooses the node that the message names: the parent where the surface may be left out
// and a default used, the field itself for a road section.
void checkSurface(const DataNode& n, const std::string& s) {
  for (const char* k : kSurfaces)
    if (s == k) return;
  n.fail("unknown surface \"" + s + "\"");
}

float fraction(const DataNode& n) {
  const float f = n.num();
  if (f < 0.0f || f > 1.0f) n.fail("a fraction from 0 to 1 expected");
  return f;
}

TerrainDef readTerrain(const DataNode& n) {
  TerrainDef t;
  auto area = n["area"].nums(4, 4);
  t.minX = area[0], t.minZ = area[1], t.sizeX = area[2], t.sizeZ = area[3];
  if (t.sizeX <= 0 || t.sizeZ <= 0) n["area"].fail("sizes must be positive");
  t.cellM = n.num("cellM", t.cellM);
  if (t.cellM < 1.0f || t.cellM > 20.0f) n["cellM"].fail("1 to 20 m expected");
  // Grid points, one more than cells each way: 2000 x 1000 m at 4 m cells gives 501 x 251 =
  // 125,751. cellM was checked just above, so it cannot be zero here.
  const int samples = int(t.sizeX / t.cellM + 1) * int(t.sizeZ / t.cellM + 1);
  if (samples > 1'000'000) n["area"].fail("more than a million height samples");
  t.seed = uint32_t(n.integer("seed", 1));
  t.baseHeightM = n.num("baseHeightM", 0.0f);
  DataNode oct = n["octaves"];
  for (size_t i = 0; i < oct.size(); ++i) {
    // Each octave is a pair: the first number, a wavelength, must be above zero, while the second
    // may have either sign.
    auto v = oct.at(i).nums(2, 2);
    if (v[0] <= 0) oct.at(i).fail("wavelength must be positive");
    t.octaves.push_back({v[0], v[1]});
  }
  t.vergeM = n.num("vergeM", t.vergeM);
  t.blendM = n.num("blendM", t.blendM);
  t.chunkCells = n.integer("chunkCells", t.chunkCells);
  if (t.chunkCells < 4) n["chunkCells"].fail("at least 4 expected");
  t.material = n.str("material", t.material);
  checkSurface(n, t.material);
  if (n.has("tint")) t.tint = n["tint"].color();
  // Falls back on the terrain tint, so it must be read after it.
  t.nearRoadTint = n.has("nearRoadTint") ? n["nearRoadTint"].color() : t.tint;
  return t;
}

LoopDef readLoop(const DataNode& n) {
  LoopDef l;
  l.id = n["id"].str();
  l.widthM = n["widthM"].num();
  if (l.widthM < 6.0f || l.widthM > 24.0f) n["widthM"].fail("6 to 24 m expected");
  DataNode pts = n["points"];
  if (pts.size() < 4) pts.fail("a closed loop needs at least 4 points");
  bool withHeights = false;
  for (size_t i = 0; i < pts.size(); ++i) {
    auto v = pts.at(i).nums(2, 3);
    // The first point decides for the whole loop: three numbers there mean every point needs a
    // height. heightsM thus ends up either empty or as long as points.
    if (i == 0) withHeights = v.size() == 3;
    if ((v.size() == 3) != withHeights) pts.at(i).fail("give a height on every point or on none");
    l.points.emplace_back(v[0], v[1]);
    if (withHeights) l.heightsM.push_back(v[2]);
  }
  l.profileSmoothingM = n.num("profileSmoothingM", l.profileSmoothingM);
  l.surface = n.str("surface", l.surface);
  checkSurface(n, l.surface);
  if (n.has("sections")) {
    DataNode s = n["sections"];
    for (size_t i = 0; i < s.size(); ++i) {
      SurfaceSection sec{fraction(s.at(i)["from"]), fraction(s.at(i)["to"]), s.at(i)["surface"].str()};
      checkSurface(s.at(i)["surface"], sec.material);
      l.sections.push_back(sec);
    }
  }
  return l;
}

std::vector<std::string> meshList(const DataNode& n) {
  std::vector<std::string> out;
  // A lone string is shorthand for a list of one: "tree" reads as ["tree"].
  if (n.j.is_string()) return {n.str()};
  for (size_t i = 0; i < n.size(); ++i) out.push_back(n.at(i).str());
  if (out.empty()) n.fail("at least one mesh expected");
  return out;
}

PropRule readRule(const DataNode& n) {
  PropRule r;
  const std::string kind = n["rule"].str();
  r.meshes = meshList(n["mesh"]);
  if (n.has("colors")) {
    // The file's colours replace the rule's default ones and are not added to them.
    r.colors.clear();
    DataNode c = n["colors"];
    for (size_t i = 0; i < c.size(); ++i) r.colors.push_back(c.at(i).color());
    if (r.colors.empty()) c.fail("at least one colour expected");
  }
  // "scale" sets both ends of the range and the next two lines may move either of them: scale 2
  // with scaleMax 3 on each axis gives 2 to 3, scale alone a fixed size.
  if (n.has("scale")) r.scaleMin = r.scaleMax = n["scale"].vec3();
  if (n.has("scaleMin")) r.scaleMin = n["scaleMin"].vec3();
  if (n.has("scaleMax")) r.scaleMax = n["scaleMax"].vec3();
  r.seed = uint32_t(n.integer("seed", 1));
  // The fields above are common to both kinds. From here an "along" rule leaves count and region
  // at their defaults, and a "scatter" rule leaves loop and side.
  if (kind == "along") {
    r.kind = PropRule::Kind::Along;
    r.loop = n["loop"].str();
    r.spacingM = n["spacingM"].num();
    if (r.spacingM < 1.0f) n["spacingM"].fail("at least 1 m expected");
    r.offsetM = n.num("offsetM", r.offsetM);
    const std::string side = n.str("side", "both");
    if (side == "left") r.side = PropRule::Side::Left;
    else if (side == "right") r.side = PropRule::Side::Right;
    else if (side == "both") r.side = PropRule::Side::Both;
    else if (side == "alternate") r.side = PropRule::Side::Alternate;
    else n["side"].fail("left, right, both or alternate expected");
    if (n.has("from")) r.from = fraction(n["from"]);
    if (n.has("to")) r.to = fraction(n["to"]);
    r.alignToRoad = n.boolean("alignToRoad", true);
    // Rows of small things (lights, fence panels) may touch; rows of big ones keep apart.
    r.minSpacingM = n.num("minSpacingM", 0.0f);
  } else if (kind == "scatter") {
    r.kind = PropRule::Kind::Scatter;
    r.count = n["count"].integer();
    if (r.count < 0 || r.count > 5000) n["count"].fail("0 to 5000 expected");
    auto reg = n["region"].nums(4, 4);
    r.region = {reg[0], reg[1], reg[2], reg[3]};
    r.clearanceM = n.num("clearanceM", r.clearanceM);
    r.minSpacingM = n.num("minSpacingM", r.minSpacingM);
    r.yawStepDeg = n.num("yawStepDeg", 0.0f);
  } else {
    n["rule"].fail("\"along\" or \"scatter\" expected");
  }
  return r;
}

GridDef readGrid(const DataNode& n) {
  GridDef g;
  auto slot = [](const DataNode& s) {
    auto v = s.nums(2, 2);
    return GridSlot{v[0], v[1]};
  };
  g.player = slot(n["player"]);
  DataNode ai = n["ai"];
  if (ai.size() != 4) ai.fail("four opponent slots expected");
  for (size_t i = 0; i < 4; ++i) g.ai[i] = slot(ai.at(i));
  return g;
}

RouteDef readRoute(const DataNode& n, const WorldDef& w, const GridDef& defaultGrid) {
  RouteDef r;
  r.loop = n["loop"].str();
  bool known = false;
  // Looks in the loops read so far, which is why parseWorldDef reads all of them before any route.
  for (auto& l : w.loops) known |= l.id == r.loop;
  if (!known) n["loop"].fail("no loop \"" + r.loop + "\" in this world");
  const std::string dir = n["direction"].str();
  if (dir != "forward" && dir != "reverse") n["direction"].fail("\"forward\" or \"reverse\" expected");
  r.reverse = dir == "reverse";
  r.startFraction = fraction(n["start"]);
  DataNode cp = n["checkpoints"];
  if (cp.size() < 3) cp.fail("at least 3 checkpoints expected");
  for (size_t i = 0; i < cp.size(); ++i) {
    r.checkpoints.push_back(fraction(cp.at(i)));
    // Strictly rising: 0.2, 0.5, 0.7 passes, while 0.2, 0.5, 0.5 fails at the third entry.
    if (i > 0 && r.checkpoints[i] <= r.checkpoints[i - 1]) cp.at(i).fail("checkpoints must come in lap order");
  }
  DataNode coins = n["coins"];
  for (size_t i = 0; i < coins.size(); ++i) {
    DataNode c = coins.at(i);
    CoinCluster cc;
    cc.at = fraction(c["at"]);
    cc.count = c["count"].integer();
    if (cc.count < 1 || cc.count > 30) c["count"].fail("1 to 30 coins expected");
    cc.spacingM = c.num("spacingM", cc.spacingM);
    cc.lateralM = c.num("lateralM", 0.0f);
    r.coins.push_back(cc);
  }
  // A route's own grid replaces the world's whole: it must give the player and all four opponents,
  // since slots are not merged.
  r.grid = n.has("grid") ? readGrid(n["grid"]) : defaultGrid;
  r.waypointSpacingM = n.num("waypointSpacingM", r.waypointSpacingM);
  if (r.waypointSpacingM < 10.0f || r.waypointSpacingM > 40.0f) n["waypointSpacingM"].fail("10 to 40 m expected");
  return r;
}

}  // namespace

WorldDef parseWorldDef(const std::string& text, const std::string& sourceName) {
  const Json root = parseDataText(text, sourceName, kMaxDepth);
  DataNode n{root, "", sourceName};
  WorldDef w;
  w.name = n["name"].str();
  if (n.has("origin")) w.originWS = n["origin"].vec3();
  if (n.has("sunDirection")) w.sunDirection = n["sunDirection"].vec3();
  w.terrain = readTerrain(n["terrain"]);
  DataNode loops = n["loops"];
  if (loops.size() < 1) loops.fail("at least one loop expected");
  for (size_t i = 0; i < loops.size(); ++i) {
    w.loops.push_back(readLoop(loops.at(i)));
    // Compares with the earlier loops only, so each pair is checked once and the message names the
    // later of the two. Rules and routes find loops by id, which needs ids to be unique.
    for (size_t k = 0; k < i; ++k)
      if (w.loops[k].id == w.loops[i].id) loops.at(i)["id"].fail("loop id used twice");
  }
  if (n.has("props")) {
    DataNode props = n["props"];
    if (props.has("rules")) {
      DataNode rules = props["rules"];
      for (size_t i = 0; i < rules.size(); ++i) {
        w.rules.push_back(readRule(rules.at(i)));
        const auto& r = w.rules.back();
        if (r.kind == PropRule::Kind::Along) {
          bool known = false;
          for (auto& l : w.loops) known |= l.id == r.loop;
          if (!known) rules.at(i)["loop"].fail("no loop \"" + r.loop + "\" in this world");
        }
      }
    }
    if (props.has("placements")) {
      DataNode pl = props["placements"];
      for (size_t i = 0; i < pl.size(); ++i) {
        DataNode p = pl.at(i);
        PropDef s;
        s.mesh = p["mesh"].str();
        s.xz = p["at"].vec2();
        s.yawDeg = p.num("yawDeg", 0.0f);
        if (p.has("scale")) s.scale = p["scale"].vec3();
        if (p.has("color")) s.color = p["color"].color();
        w.placements.push_back(s);
      }
    }
  }
  // Read ahead of the routes, because readRoute copies it into each route without a grid.
  const GridDef grid = readGrid(n["grid"]);
  DataNode routes = n["routes"];
  for (const char* group : {"Forward", "Backward"}) {
    // Forward and backward must each have exactly four entries, as both arrays are filled from 0
    // to 3 and BuiltWorld::make lays out all of them.
    DataNode g = routes[group];
    if (g.size() != 4) g.fail("four variants expected");
    for (size_t i = 0; i < 4; ++i)
      (std::string(group) == "Forward" ? w.forward : w.backward)[i] = readRoute(g.at(i), w, grid);
  }
  // Hashes the raw text and not the parsed values, so a change of spacing or key order counts as
  // new data too.
  w.textHash = contentHash(text);
  return w;
}

WorldDef loadWorldDef(const std::string& path) { return parseWorldDef(readDataFile(path), path); }

// The name goes in unchanged: "green" becomes worlds/green.json among the assets.
std::string worldFilePath(const std::string& name) { return assetPath("worlds/" + name + ".json"); }

}  // namespace dr
