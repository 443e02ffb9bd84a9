/*
 * Resamples a closed curve through control points into evenly spaced points and answers distance
 * queries on the result. sample walks the curve densely, sums the chord lengths and then steps
 * through that table. pointAt and tangentAt wrap the distance and blend neighbouring samples, so
 * they need a path that has been sampled. A separate helper smooths values around a closed ring.
 */
#include "scenes/world/loop_path.h"

#include <cmath>

namespace dr {
namespace {

// One point of the centripetal Catmull-Rom segment p1..p2 at t in [0, 1] (Barry-Goldman form).
template <class V> V centripetal(const V& p0, const V& p1, const V& p2, const V& p3, float d01, float d12, float d23,
                                 float t) {
  // Knots lie the square root of each chord apart: chords of 4, 9 and 16 give knots 0, 2, 5 and 9,
  // and t = 0.5 then means tt = 3.5.
  const float t0 = 0.0f, t1 = t0 + std::sqrt(d01), t2 = t1 + std::sqrt(d12), t3 = t2 + std::sqrt(d23);
  const float tt = t1 + (t2 - t1) * t;
  // Yields a at ta and b at tb. Equal knots would divide by zero, which is why sample keeps each
  // chord at 1e-3 or more.
  auto lerp = [&](const V& a, const V& b, float ta, float tb) { return a * ((tb - tt) / (tb - ta)) + b * ((tt - ta) / (tb - ta)); };
  const V a1 = lerp(p0, p1, t0, t1), a2 = lerp(p1, p2, t1, t2), a3 = lerp(p2, p3, t2, t3);
  const V b1 = lerp(a1, a2, t0, t2), b2 = lerp(a2, a3, t1, t3);
  return lerp(b1, b2, t1, t2);
}

}  // namespace

LoopPath LoopPath::sample(const std::vector<glm::vec2>& cp, const std::vector<float>& ch, float approxStepM) {
  const size_t n = cp.size();
  // Heights that do not match the points one to one are ignored as a whole, and heightsM stays
  // empty.
  const bool withHeights = ch.size() == n;
  // Dense samples first, then even spacing by arc length.
  constexpr int kDense = 64;
  std::vector<glm::vec3> dense;  // x, z, height
  dense.reserve(n * kDense);
  for (size_t i = 0; i < n; ++i) {
    // Neighbours wrap round the loop: with four points, segment 0 uses points 3, 0, 1 and 2.
    const size_t i0 = (i + n - 1) % n, i2 = (i + 1) % n, i3 = (i + 2) % n;
    const float d01 = std::max(glm::distance(cp[i0], cp[i]), 1e-3f);
    const float d12 = std::max(glm::distance(cp[i], cp[i2]), 1e-3f);
    const float d23 = std::max(glm::distance(cp[i2], cp[i3]), 1e-3f);
    for (int k = 0; k < kDense; ++k) {
      const float t = float(k) / kDense;
      const glm::vec2 p = centripetal(cp[i0], cp[i], cp[i2], cp[i3], d01, d12, d23, t);
      float h = 0.0f;
      if (withHeights) {
        // Heights follow the same parameter, smoothly (uniform Catmull-Rom in one dimension).
        const float h0 = ch[i0], h1 = ch[i], h2 = ch[i2], h3 = ch[i3];
        h = 0.5f * (2 * h1 + (-h0 + h2) * t + (2 * h0 - 5 * h1 + 4 * h2 - h3) * t * t + (-h0 + 3 * h1 - 3 * h2 + h3) * t * t * t);
      }
      dense.emplace_back(p.x, p.y, h);
    }
  }
  // cum[i] is the distance to dense sample i; the extra last entry includes the closing chord back
  // to the first sample, so it is the whole length.
  std::vector<float> cum(dense.size() + 1, 0.0f);
  for (size_t i = 0; i < dense.size(); ++i) {
    const glm::vec3& a = dense[i];
    const glm::vec3& b = dense[(i + 1) % dense.size()];
    cum[i + 1] = cum[i] + glm::distance(glm::vec2(a.x, a.y), glm::vec2(b.x, b.y));
  }
  LoopPath path;
  path.lengthM = cum.back();
  // A whole number of steps makes the last one end at the start: 103 m at about 2 m gives 52
  // samples 1.98 m apart.
  const int count = std::max(8, int(std::lround(path.lengthM / approxStepM)));
  path.stepM = path.lengthM / float(count);
  path.xz.reserve(count);
  // Kept between samples: s only grows, so the search resumes where it stopped.
  size_t j = 0;
  for (int k = 0; k < count; ++k) {
    const float s = float(k) * path.stepM;
    while (j + 1 < cum.size() - 1 && cum[j + 1] < s) ++j;
    const float segLen = cum[j + 1] - cum[j];
    const float f = segLen > 0.0f ? (s - cum[j]) / segLen : 0.0f;
    const glm::vec3 a = dense[j], b = dense[(j + 1) % dense.size()];
    const glm::vec3 p = a + (b - a) * f;
    path.xz.emplace_back(p.x, p.y);
    if (withHeights) path.heightsM.push_back(p.z);
  }
  return path;
}

float LoopPath::wrap(float s) const {
  // fmod keeps the sign of s: on a 100 m loop -5 stays -5 and becomes 95 below.
  s = std::fmod(s, lengthM);
  return s < 0.0f ? s + lengthM : s;
}

glm::vec2 LoopPath::pointAt(float s) const {
  const float f = wrap(s) / stepM;
  // Rounding in wrap can return the full length, which would index one past the end; the modulo
  // brings it back to sample 0.
  const size_t i = size_t(f) % xz.size();
  const size_t k = (i + 1) % xz.size();
  return glm::mix(xz[i], xz[k], f - std::floor(f));
}

glm::vec2 LoopPath::tangentAt(float s) const {
  const glm::vec2 d = pointAt(s + stepM) - pointAt(s - stepM);
  return glm::normalize(d);
}

std::vector<float> smoothClosed(const std::vector<float>& values, int halfWindow, int passes) {
  const int n = int(values.size());
  std::vector<float> cur = values, next(values.size());
  for (int p = 0; p < passes; ++p) {
    for (int i = 0; i < n; ++i) {
      double sum = 0.0;
      // The remainder of a negative number is negative in C++, hence the second modulo: in a ring
      // of 10, index -2 becomes 8.
      for (int k = -halfWindow; k <= halfWindow; ++k) sum += cur[((i + k) % n + n) % n];
      next[i] = float(sum / (2 * halfWindow + 1));
    }
    // Each pass reads only the finished values of the one before, so the order within a pass does
    // not matter.
    cur.swap(next);
  }
  return cur;
}

}  // namespace dr
