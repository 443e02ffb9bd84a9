#pragma once
// What each graphics quality level (0 "Too Low" .. 4 "Ultra") changes in the 3D view.
namespace dr {

enum class ShadowKind { None, Blob, Map };

struct QualitySettings {
  float resolutionScale = 1.0f;  // of the window's drawable size
  float drawDistanceM = 400.0f;
  ShadowKind shadows = ShadowKind::Blob;
  int shadowMapSize = 0;
  bool fxaa = false;  // post-process edge smoothing; multisampling costs a software rasteriser far more
  int maxPointLights = 8;
  // Of those, how many may light one draw (a ground tile, a prop): each costs every pixel it
  // covers, or every vertex below `pixelLights`.
  int lightsPerDraw = 4;
  bool pixelLights = false;  // light pools worked out per pixel rather than per vertex
  // Draws go to the rasteriser every this many triangles (0: at the driver's own flushes). Pays
  // where its threads would idle while the frame is set up; on two cores it only adds work.
  long handOverTriangles = 0;
  // Ground tiles farther than this are drawn coarser (0: all in full); see CullView.
  float groundDetailM = 0.0f;
  // Meshes with a far form (wheels) draw it beyond this (0: never).
  float farFormsM = 0.0f;
};

// Levels outside 0..4 clamp to the nearest one.
QualitySettings qualitySettings(int level);

}  // namespace dr
