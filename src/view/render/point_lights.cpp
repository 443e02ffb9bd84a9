/*
 * Narrows the street lights in two stages. Once a frame, choose() fills a short list of the
 * nearest ones that may matter; for each draw, pick() selects from that list and apply() sends the
 * selection to the program named by useProgram(). A pick holds indices into the list, so it is
 * good only until the next choose().
 */
#include "view/render/point_lights.h"

#include <glm/gtc/type_ptr.hpp>

#include "view/render/draw_list.h"
#include "view/render/frustum.h"

namespace dr {

LightPick pickLights(const glm::vec4* posRange, int lightCount, const glm::vec3& centre, float radius, int most) {
  LightPick pick;
  most = std::clamp(most, 0, kLightsPerDraw);
  std::array<float, kLightsPerDraw> dist{};
  for (int i = 0; i < lightCount; ++i) {
    float d = glm::length(glm::vec3(posRange[i]) - centre);
    // Spheres that merely touch do not count: radius 5 and range 20 need a distance below 25.
    if (d >= radius + posRange[i].w) continue;
    // Keep the nearest: insertion into the short sorted list, the farthest falls off the end.
    if (most == 0) break;
    // When the list is full, a nearer light takes over the last slot. With `most` 2 and distances
    // 10 and 30 held, a light at 20 replaces the 30, while one at 40 is turned away.
    int k = pick.count;
    if (k == most && d >= dist[k - 1]) continue;
    if (k == most) --k;
    for (; k > 0 && dist[k - 1] > d; --k) {
      dist[k] = dist[k - 1];
      pick.index[k] = pick.index[k - 1];
    }
    dist[k] = d;
    pick.index[k] = static_cast<uint8_t>(i);
    pick.count = std::min(pick.count + 1, most);
  }
  for (int i = 1; i < pick.count; ++i)
    for (int k = i; k > 0 && pick.index[k - 1] > pick.index[k]; --k) std::swap(pick.index[k - 1], pick.index[k]);
  return pick;
}

void FrameLights::choose(std::vector<PointLightSource>& candidates, const glm::vec3& camPos, const Frustum& frustum,
                         float drawDistanceM, int most, int perDraw) {
  for (auto& l : candidates) {
    glm::vec3 d = l.position - camPos;
    l.distance2 = glm::dot(d, d);
  }
  candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                  [&](const PointLightSource& l) {
                                    // With a draw distance of 200 and a range of 25, a light is
                                    // kept up to 120 + 25 = 145 away. Both sides are squared to
                                    // match distance2.
                                    float reach = drawDistanceM * 0.6f + l.range;
                                    return l.distance2 > reach * reach || !frustum.sphereVisible(l.position, l.range);
                                  }),
                   candidates.end());
  // The upper limits keep the sort's middle within the candidates and the copies below within the
  // fixed arrays.
  count_ = std::min({static_cast<int>(candidates.size()), most, kMost});
  std::partial_sort(candidates.begin(), candidates.begin() + count_, candidates.end(),
                    [](const PointLightSource& a, const PointLightSource& b) { return a.distance2 < b.distance2; });
  for (int i = 0; i < count_; ++i) {
    posRange_[i] = glm::vec4(candidates[i].position, candidates[i].range);
    color_[i] = candidates[i].color;
  }
  perDraw_ = perDraw;
}

void FrameLights::apply(const LightPick& pick) {
  if (!u_ || pick == bound_) return;
  std::array<glm::vec4, kLightsPerDraw> pos{};
  std::array<glm::vec3, kLightsPerDraw> col{};
  for (int k = 0; k < pick.count; ++k) {
    pos[k] = posRange_[pick.index[k]];
    // Ranges under 0.001 count as 0.001, so a zero range cannot divide by zero.
    pos[k].w = 1.0f / std::max(pos[k].w, 1e-3f);  // the shader multiplies by the inverse range
    col[k] = color_[pick.index[k]];
  }
  glUniform1i(u_->count, pick.count);
  if (pick.count) {
    glUniform4fv(u_->posRange, pick.count, glm::value_ptr(pos[0]));
    glUniform3fv(u_->color, pick.count, glm::value_ptr(col[0]));
  }
  bound_ = pick;
}

}  // namespace dr
