/*
 * Turns a route definition into world poses on its loop: finish, grid, waypoints, checkpoints and
 * coins. Everything is placed by the distance driven from the finish line and a sideways offset,
 * which a few local helpers convert to positions on the terrain. The grid is handled first,
 * because its front slot sets where waypoints start and how close checkpoints and coins may stand.
 * A rule broken on the way throws WorldDataError, so no partial layout is returned.
 */
#include "scenes/world/route_layout.h"

#include <cmath>

#include "scenes/world/world_props.h"

namespace dr {
namespace {

// The finish trigger is a couple of metres deep and a quad bike about two long: a grid slot
// closer than this would start inside the line.
constexpr float kGridClearanceM = 5.0f;
constexpr float kPieceClearanceM = 25.0f;

}  // namespace

RouteLayout layoutRoute(const std::string& id, const WorldDef& w, const RouteDef& r,
                        const std::vector<PlacedLoop>& loops, const TerrainHeightfield& hf) {
  RouteLayout out;
  out.id = id;
  for (size_t i = 0; i < loops.size(); ++i)
    if (loops[i].source->id == r.loop) out.loop = int(i);
  const PlacedLoop& loop = loops[size_t(out.loop)];
  out.loopKey = w.name + "/" + r.loop;
  out.reverse = r.reverse;
  out.lapM = loop.path.lengthM;
  out.roadWidthM = loop.source->widthM;
  const float L = out.lapM;
  // The finish line's place on the loop. With a fraction of 0.25 on 800 m it is 200, and 30 m
  // ahead is 230, or 170 in reverse.
  const float s0 = r.startFraction * L;
  auto fail = [&](const std::string& what) { throw WorldDataError(w.name + " route " + id + ": " + what); };

  // `ahead` is the distance driven from the finish line.
  auto loopS = [&](float ahead) { return r.reverse ? s0 - ahead : s0 + ahead; };
  // The tangent follows the loop's own direction, so a reverse route flips it; a positive lateral
  // is then the driver's right either way.
  auto direction = [&](float ahead) {
    const glm::vec2 t = loop.path.tangentAt(loopS(ahead));
    return r.reverse ? -t : t;
  };
  // Path points are (x, z) pairs, so c.y is the world z.
  auto at = [&](float ahead, float lateral, float lift) {
    const glm::vec2 c = loop.path.pointAt(loopS(ahead)) + rightOf(direction(ahead)) * lateral;
    return glm::vec3(c.x, hf.heightAt(c.x, c.y) + lift, c.y);
  };
  auto pose = [&](float ahead, float lateral, float lift) { return Pose{at(ahead, lateral, lift), yawOf(direction(ahead))}; };
  const float hw = loop.halfWidthM();
  auto checkLateral = [&](float lateral, const std::string& what) {
    // Keeps a metre from the edge: a half width of 6 allows offsets up to 5 either way.
    if (std::fabs(lateral) > hw - 1.0f) fail(what + " stands off the road");
  };

  out.finish = pose(0.0f, 0.0f, 0.0f);
  const GridSlot* slots[5] = {&r.grid.player, &r.grid.ai[0], &r.grid.ai[1], &r.grid.ai[2], &r.grid.ai[3]};
  out.gridFrontAheadM = 0.0f;
  out.gridBackAheadM = 1e30f;
  for (const GridSlot* g : slots) {
    if (g->aheadM < kGridClearanceM) fail("a grid slot stands on or behind the finish line");
    checkLateral(g->lateralM, "a grid slot");
    out.gridFrontAheadM = std::max(out.gridFrontAheadM, g->aheadM);
    out.gridBackAheadM = std::min(out.gridBackAheadM, g->aheadM);
  }
  // Spawned a hand's breadth above the road so a vehicle settles onto it.
  constexpr float kSpawnLiftM = 0.3f;
  out.player = pose(r.grid.player.aheadM, r.grid.player.lateralM, kSpawnLiftM);
  for (int i = 0; i < 4; ++i) out.ai[i] = pose(r.grid.ai[i].aheadM, r.grid.ai[i].lateralM, kSpawnLiftM);

  // Rounds to a whole number of equal gaps round the lap: 1000 m at 30 m gives 33 waypoints 30.3 m
  // apart.
  const int n = std::max(3, int(std::lround(L / r.waypointSpacingM)));
  const float spacing = L / float(n);
  const float first = out.gridFrontAheadM + 4.0f;
  for (int k = 0; k < n; ++k) {
    // The distance wraps at the lap: starting from 44, the last of those 33 falls at 1013.7 and is
    // stored as 13.7. The list is in driving order, but its distances need not ascend.
    const float ahead = std::fmod(first + float(k) * spacing, L);
    out.waypoints.push_back(at(ahead, 0.0f, 0.0f));
    out.waypointAheadM.push_back(ahead);
  }

  for (float f : r.checkpoints) {
    const float ahead = f * L;
    // On a 1000 m lap with the front slot at 40, checkpoints must lie between 65 and 975.
    if (ahead < out.gridFrontAheadM + kPieceClearanceM || ahead > L - kPieceClearanceM)
      fail("a checkpoint stands too near the finish or the grid");
    out.checkpoints.push_back(pose(ahead, 0.0f, 0.0f));
    out.checkpointAheadM.push_back(ahead);
  }

  for (const auto& c : r.coins) {
    checkLateral(c.lateralM, "a coin");
    for (int j = 0; j < c.count; ++j) {
      // Centres the row on c.at: five coins 3 m apart sit at -6, -3, 0, 3 and 6 from it.
      const float ahead = c.at * L + (float(j) - 0.5f * float(c.count - 1)) * c.spacingM;
      if (ahead < out.gridFrontAheadM + 10.0f || ahead > L - 10.0f) fail("a coin lies on the grid or the finish");
      out.coins.push_back(at(ahead, c.lateralM, kCoinHeightM));
      out.coinAheadM.push_back(ahead);
    }
  }
  return out;
}

}  // namespace dr
