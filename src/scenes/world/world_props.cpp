/*
 * Turns a world's placements and prop rules into one flat list of instances standing on the
 * heightfield. Named placements go in first without any test, then each rule adds a row along a
 * loop or a scatter over a region. A shared list of occupied discs makes later props fit around
 * earlier ones, so the order of the rules matters. Candidates are also tested against the road
 * index and the heightfield's bounds, so both must be built beforehand.
 */
#include "scenes/world/world_props.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace dr {
namespace {

// Rough ground footprint radius, so a scatter keeps props out of each other.
float footprint(const PropInstance& p, float minSpacingM) {
  // The larger horizontal scale is taken as a full width: 4 by 6 with 10 m spacing gives max(3, 5)
  // = 5, which keeps two such props 10 m apart.
  return std::max(0.5f * std::max(p.scale.x, p.scale.z), 0.5f * minSpacingM);
}

struct Occupancy {
  struct Disc {
    glm::vec2 c;
    float r;
  };
  std::vector<Disc> discs;
  bool free(glm::vec2 c, float r) const {
    for (const auto& d : discs)
      if (glm::distance(c, d.c) < r + d.r) return false;
    return true;
  }
};

}  // namespace

float yawOf(glm::vec2 dir) { return std::atan2(dir.x, dir.y); }

std::vector<PropInstance> placeProps(const WorldDef& w, const std::vector<PlacedLoop>& loops,
                                     const RoadIndex& index, const TerrainHeightfield& hf) {
  std::vector<PropInstance> out;
  Occupancy taken;
  const glm::vec2 origin(w.originWS.x, w.originWS.z);
  auto ground = [&](glm::vec2 xz) { return glm::vec3(xz.x, hf.heightAt(xz.x, xz.y), xz.y); };

  for (const auto& p : w.placements) {
    PropInstance inst{p.mesh, ground(p.xz + origin), glm::radians(p.yawDeg), p.scale, p.color};
    taken.discs.push_back({p.xz + origin, footprint(inst, 0.0f)});
    out.push_back(inst);
  }

  for (size_t ri = 0; ri < w.rules.size(); ++ri) {
    const PropRule& rule = w.rules[ri];
    // Each rule has its own generator, so extra draws in one do not shift the sequence of the
    // next. The index is part of the seed, so reordering rules changes their props.
    std::mt19937 rng(w.terrain.seed * 31u + rule.seed * 977u + uint32_t(ri));
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    auto pickScale = [&] { return glm::mix(rule.scaleMin, rule.scaleMax, unit(rng)); };
    // The modulo brings an index that rounds up to the list's size back to 0; the list must not be
    // empty.
    auto pickColor = [&] { return rule.colors[size_t(unit(rng) * float(rule.colors.size())) % rule.colors.size()]; };
    auto pickMesh = [&] { return rule.meshes[size_t(unit(rng) * float(rule.meshes.size())) % rule.meshes.size()]; };

    if (rule.kind == PropRule::Kind::Along) {
      const PlacedLoop* loop = nullptr;
      for (auto& l : loops)
        if (l.source->id == rule.loop) loop = &l;
      const float L = loop->path.lengthM;
      // With `to` below `from` the row runs through the loop's start: 0.8 to 0.1 on 1000 m spans
      // 300 m, with s going from 800 towards 1100.
      const float span = (rule.to >= rule.from ? rule.to - rule.from : 1.0f - rule.from + rule.to) * L;
      int k = 0;
      for (float d = 0.0f; d < span; d += rule.spacingM, ++k) {
        const float s = rule.from * L + d;
        const glm::vec2 c = loop->path.pointAt(s), t = loop->path.tangentAt(s);
        for (int side : {-1, 1}) {
          if (rule.side == PropRule::Side::Left && side > 0) continue;
          if (rule.side == PropRule::Side::Right && side < 0) continue;
          if (rule.side == PropRule::Side::Alternate && side != ((k % 2) ? 1 : -1)) continue;
          const glm::vec2 xz = c + rightOf(t) * (float(side) * (loop->halfWidthM() + rule.offsetM));
          // A row bending through a tight corner, or passing another road, must not stand on asphalt.
          const RoadIndex::Hit hit = index.nearest(xz, rule.offsetM);
          if (hit.loop >= 0 && hit.edgeDistanceM < rule.offsetM * 0.75f) continue;
          if (!hf.contains(xz.x, xz.y)) continue;
          PropInstance inst{pickMesh(), ground(xz), 0.0f, pickScale(), pickColor()};
          // Faces the road: local +z towards the centre line, so local x runs along it.
          inst.yawRad = rule.alignToRoad ? yawOf(-rightOf(t) * float(side)) : 0.0f;
          // A row with no minimum spacing neither tests for nor reserves room. Otherwise the
          // spacing can thin it: props every 4 m with a 6 m minimum leave one every 8 m on a
          // straight.
          if (rule.minSpacingM > 0.0f) {
            const float r = footprint(inst, rule.minSpacingM);
            if (!taken.free(xz, r)) continue;
            taken.discs.push_back({xz, r});
          }
          out.push_back(inst);
        }
      }
      continue;
    }

    int placed = 0;
    // Thirty tries per wanted prop bound the search, so a crowded region ends up with fewer than
    // `count`.
    for (int attempt = 0; placed < rule.count && attempt < rule.count * 30; ++attempt) {
      const glm::vec2 xz = origin + glm::vec2(glm::mix(rule.region.x, rule.region.z, unit(rng)),
                                              glm::mix(rule.region.y, rule.region.w, unit(rng)));
      if (!hf.contains(xz.x, xz.y)) continue;
      PropInstance inst{pickMesh(), ground(xz), 0.0f, pickScale(), pickColor()};
      const float r = footprint(inst, rule.minSpacingM);
      const RoadIndex::Hit hit = index.nearest(xz, rule.clearanceM + r);
      // Half the footprint is added to the clearance: 6 m and a radius of 4 m refuse anything
      // under 8 m from a road edge.
      if (hit.loop >= 0 && hit.edgeDistanceM < rule.clearanceM + r * 0.5f) continue;
      if (!taken.free(xz, r)) continue;
      const float yaw = unit(rng) * 2.0f * float(M_PI);
      if (rule.yawStepDeg > 0.0f) {
        const float step = glm::radians(rule.yawStepDeg);
        // Rounds to the nearest step: 300 degrees with a step of 90 becomes 270.
        inst.yawRad = std::round(yaw / step) * step;
      } else {
        inst.yawRad = yaw;
      }
      // Sink props a little into slopes so no edge of their base hangs in the air.
      inst.positionWS.y = std::min({inst.positionWS.y, hf.heightAt(xz.x + r * 0.7f, xz.y),
                                    hf.heightAt(xz.x - r * 0.7f, xz.y), hf.heightAt(xz.x, xz.y + r * 0.7f),
                                    hf.heightAt(xz.x, xz.y - r * 0.7f)});
      taken.discs.push_back({xz, r});
      out.push_back(inst);
      ++placed;
    }
  }
  return out;
}

}  // namespace dr
