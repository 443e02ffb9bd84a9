/*
 * Walks the scene once a frame and sorts what it finds into lists of meshes, glows, lights, blobs
 * and flames. Batches go into the opaque list first, and a static prop they cover is only noted
 * during the walk. If the batches turn out stale at the end, their items are taken out again and
 * the noted props go through the same path as other renderers. That path picks mesh, texture and
 * tint, and hands static props back for baking. The mesh, texture and batch caches are borrowed
 * from the caller and stored for that path.
 */
#include "view/render/draw_list.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

#include "engine/object.h"
#include "engine/scene.h"
#include "vehicle/skidmark_manager.h"
#include "vehicle/vehicle_controller.h"
#include "view/render/gpu_mesh_cache.h"
#include "view/render/static_batches.h"
#include "view/render/texture_cache.h"

namespace dr {
namespace {

// Starts at the object itself and climbs through its parents, so the nearest controller wins; null
// in, or none found, gives null.
const VehicleController* vehicleOf(const SceneObject* o) {
  for (; o; o = o->parent())
    if (auto* v = o->get<VehicleController>()) return v;
  return nullptr;
}

}  // namespace

DrawList::DrawList() {
  // Starting capacities, not limits: the lists grow past them, and clearing them each frame keeps
  // the memory.
  opaque.reserve(4096);
  glows.reserve(512);
  lights.reserve(512);
  blobs.reserve(64);
  flames.reserve(16);
  baked_.reserve(1024);
}

void DrawList::collect(Scene& scene, GpuMeshCache& meshes, TextureCache& textures, StaticBatches& batches,
                       float timeS) {
  opaque.clear();
  glows.clear();
  lights.clear();
  blobs.clear();
  flames.clear();
  baked_.clear();
  camera = nullptr;
  skids = nullptr;
  // sunDir and sunColor are not reset, so without a directional light they still hold an earlier
  // value; haveSun tells whether this frame set them.
  haveSun = false;
  meshes_ = &meshes;
  textures_ = &textures;
  batches_ = &batches;
  const GpuMesh* wheelMesh = &meshes.procedural("wheel");
  const GpuMesh* farWheel = &meshes.procedural("wheel_far");
  const bool useBatches = batches.beginFrame(scene);
  // The list was just cleared, so the batches fill exactly its first batchItems places. The
  // fallback at the end of collect relies on that, so nothing may be pushed ahead of them.
  const auto batchItems = static_cast<std::ptrdiff_t>(useBatches ? batches.batches().size() : 0);
  if (useBatches)
    for (const StaticBatches::Batch& b : batches.batches())
      opaque.push_back({&b.mesh, glm::mat4(1.0f), b.tint, glm::vec2(0.0f), b.texture, b.castShadows, true, 0.0f, true,
                        nullptr, true});

  for (auto& up : scene.objects()) {
    SceneObject& o = *up;
    if (!o.activeInHierarchy()) continue;
    for (auto& cp : o.components()) {
      Component* c = cp.get();
      if (auto* r = dynamic_cast<Renderer*>(c)) {
        if (!r->enabled || r->mesh == "sky") continue;
        bool isStaticProp = o.isStatic && StaticBatches::batchable(r->mesh);
        if (isStaticProp && useBatches) {
          // Not drawn here, since a batch already stands in for it; the pair is kept in case the
          // batches prove stale once the walk is over.
          batches.met(*r);
          baked_.emplace_back(&o, r);
          continue;
        }
        addRenderer(o, *r, isStaticProp, timeS);
      } else if (auto* v = dynamic_cast<VehicleController*>(c)) {
        glm::mat4 world = o.worldMatrix();
        glm::vec3 ground{0.0f};
        for (const WheelState& w : v->wheels()) {
          // The steps act on the mesh in reverse: scale, spin about the axle, steer about the
          // upright axis, then move to the hub. With steer and spin swapped, the steering axis
          // would turn over with the rolling wheel.
          glm::mat4 m = glm::translate(world, w.localPosition);
          m = glm::rotate(m, w.steerRad, glm::vec3(0, 1, 0));
          m = glm::rotate(m, w.spinRad, glm::vec3(1, 0, 0));
          m = glm::scale(m, glm::vec3(w.radius / kWheelMeshRadiusM));
          opaque.push_back({wheelMesh, m, glm::vec4(1.0f), glm::vec2(0.0f), textures.white(), true, false, 0.0f, false, farWheel});
          // Adds up the points where the wheels touch the ground; the 0.25 below makes the sum a
          // mean for four wheels.
          ground += o.transformPoint(w.localPosition - glm::vec3(0, w.radius, 0));
        }
        glm::mat4 b = glm::translate(glm::mat4(1), ground * 0.25f + glm::vec3(0, 0.04f, 0));
        glm::vec3 f = o.forward();
        // Only the heading is used, so the blob stays level on a slope. Forward along +z gives 0,
        // along +x a quarter turn.
        b = glm::rotate(b, std::atan2(f.x, f.z), glm::vec3(0, 1, 0));
        blobs.push_back(glm::scale(b, glm::vec3(0.9f, 1.0f, 1.3f)));
        if (v->burningNitro()) {
          // Two sines of unrelated speeds keep the flame from pulsing evenly. The factor stays
          // within 0.45 and 1.15, so the flame's length scale stays within about 0.41 and 1.04.
          float flicker = 0.8f + 0.25f * std::sin(timeS * 53.0f) + 0.1f * std::sin(timeS * 31.0f);
          for (float sx : {-0.12f, 0.2f}) {
            glm::mat4 m = glm::translate(world, glm::vec3(sx, 0.6f, -0.85f));
            flames.push_back(glm::scale(m, glm::vec3(1.0f, 1.0f, 0.9f * flicker)));
          }
        }
      } else if (auto* l = dynamic_cast<Light*>(c)) {
        if (!l->enabled) continue;
        if (l->kind == LightKind::Directional) {
          // The light shines along its forward axis, so the negated axis points towards the sun.
          // With several enabled directional lights, the last one met wins.
          sunDir = -o.forward();
          sunColor = l->color * l->intensity;
          haveSun = true;
        } else {
          lights.push_back({o.position(), l->color * l->intensity, l->range, 0.0f});
        }
      } else if (auto* cam = dynamic_cast<Camera*>(c)) {
        // The greatest depth wins; on a tie the camera met first stays.
        if (cam->enabled && (!camera || cam->depth > camera->depth)) camera = cam;
      } else if (auto* s = dynamic_cast<SkidmarkManager*>(c)) {
        skids = s;
      }
    }
  }
  // A prop switched off or a course rebuilt in place: this frame draws the props itself and
  // hands them over to be baked again.
  if (useBatches && !batches.stillValid()) {
    opaque.erase(opaque.begin(), opaque.begin() + batchItems);
    for (auto [o, r] : baked_) addRenderer(*o, *r, true, timeS);
  }
}

// Turns one renderer into a draw item. Only the first material gives tint and texture offset,
// while the texture is chosen from all of them; without materials the tint is white.
void DrawList::addRenderer(SceneObject& o, const Renderer& r, bool staticProp, float timeS) {
  const GpuMesh* m = meshes_->meshFor(r, o);
  if (!m) return;
  glm::mat4 model = o.worldMatrix();
  if (r.mesh == "coin") model = glm::rotate(model, timeS * 2.5f, glm::vec3(0, 1, 0));
  glm::vec4 tint = r.materials.empty() ? glm::vec4(1.0f) : r.materials.front().color;
  glm::vec2 off = r.materials.empty() ? glm::vec2(0.0f) : r.materials.front().mainTexOffset;
  GLuint tex = textures_->forMaterials(r.materials);
  if (r.mesh == "building") {
    // Each block starts its window pattern at its own cell, so neighbours differ.
    tex = textures_->buildingWindows();
    // A cell is about 2.7 units wide (1 / 0.37). A block at x 10, z -5 falls in cell (3, -2), as
    // floor rounds down below zero too; the casts to unsigned let negative cells wrap in the hash.
    glm::ivec2 cell = glm::ivec2(glm::floor(glm::vec2(model[3].x, model[3].z) * 0.37f));
    uint32_t h = static_cast<uint32_t>(cell.x) * 73856093u ^ static_cast<uint32_t>(cell.y) * 19349663u;
    // The two axes take their remainders from different bits of the hash. Dividing by the cell
    // count gives a whole number of window cells, from 0 up to but not including 1.
    off = glm::vec2(static_cast<float>(h % kWindowCellsPerTexture), static_cast<float>((h >> 8) % kWindowCellsPerTexture)) /
          static_cast<float>(kWindowCellsPerTexture);
  }
  // Blocks stay out of the shadow map: each covers much of it and costs the map more than
  // every other caster together. The street loses their shade; riders, trees and lamps keep theirs.
  bool casts = r.castShadows && r.mesh != "building";
  // Handing the prop over does not draw it: its own item still goes into a list below for this
  // frame.
  if (staticProp && !m->glow)
    batches_->add({&r, r.mesh == "building" ? buildingKey(model) : 0u, model, tint, off, tex, casts});
  // The ground (the only meshes in chunks) is seen from above; the batched kinds of prop are
  // closed, unless a mirroring scale has turned them inside out.
  DrawItem item{m, model, tint, off, tex, casts, !m->chunks.empty()};
  // A negative determinant means mirroring, which reverses the triangles' winding; culling back
  // faces would then remove the visible side.
  item.oneSided = (staticProp || item.chunked) && glm::determinant(glm::mat3(model)) > 0.0f;
  (m->glow ? glows : opaque).push_back(item);
  // Under a controller the wheels and blob were already added in collect, and adding them here
  // would draw them twice. The mesh may sit on a child object, hence the search through parents.
  if (r.mesh == "quad_bike" && !vehicleOf(&o)) {
    // A quad on show (garage, podium): wheels where the controller would put them.
    const GpuMesh* wheelMesh = &meshes_->procedural("wheel");
    const GpuMesh* farWheel = &meshes_->procedural("wheel_far");
    for (int w = 0; w < 4; ++w) {
      // Wheels 0 and 1 sit at +z, 2 and 3 at -z, with even ones at -x. The hub height equals the
      // radius, 0.34, so the tyres touch the object's own zero height.
      glm::vec3 hub{(w % 2 == 0) ? -0.52f : 0.52f, 0.34f, (w < 2) ? 0.64f : -0.64f};
      glm::mat4 wm = glm::scale(glm::translate(o.worldMatrix(), hub), glm::vec3(0.34f / kWheelMeshRadiusM));
      opaque.push_back({wheelMesh, wm, glm::vec4(1.0f), glm::vec2(0.0f), textures_->white(), true, false, 0.0f, false, farWheel});
    }
    glm::mat4 b = glm::translate(glm::mat4(1), o.position() + glm::vec3(0, 0.03f, 0));
    b = glm::rotate(b, glm::eulerAngles(o.rotation()).y, glm::vec3(0, 1, 0));
    blobs.push_back(glm::scale(b, glm::vec3(0.85f, 1.0f, 1.25f)));
  }
}

}  // namespace dr
