// Writers of the cube and arena effects' archives: each mesh is the unit plane painted
// with a picture of its own colour, so a drawn test tells by colour which member an
// effect read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "imagegen.h"
#include "modelwriter.h"
#include "vyrwriters.h"

namespace fxwriters {

// The unit plane named `name`, painted with the picture `picture`.
modelwriter::Model PaintedPlane(const std::string& name, const std::string& picture);
// A member pair for one painted mesh: "<mesh>.vmh" and the 8 by 8 picture "<mesh>.png"
// of `colour` (0xAARRGGBB).
struct PaintedMesh {
  std::string mesh;  // without ".vmh"
  uint32_t colour;
};

// A vxt script "<name>.vxt" with one 8 by 8 picture "<name><n>.png" of each colour.
struct PaintedAnimation {
  std::string name;  // without ".vxt"
  std::vector<uint32_t> colours;
  float fps;
};
// An archive of painted meshes and animations, all under "Effects/".
std::string PaintedArchive(const std::vector<PaintedMesh>& meshes, const std::vector<PaintedAnimation>& animations);

// The burst: "cube_light.vmh" and "cube_cloud.vmh".
constexpr uint32_t kCubeLightColour = 0xFFFFFF40u;
constexpr uint32_t kCubeCloudColour = 0xFF8080FFu;
std::string CubeExploArchive();
// The beams: "CubeExplosion.vmh", "CubeScaleFx.vmh", "CubeScaleS.vmh", "CubeIce.vmh" and
// "Cubechange01.vmh", each of its own colour.
uint32_t CubeBeamColour(const std::string& mesh);
std::string ExplosionMArchive();
// The ready glow: "cube_eff.vmh" and "cubeexploready.vxt" with four frames.
std::string ExploReadyArchive();

// The blob shadow: "shadow.vmh", a unit quad lying on the ground facing up, painted with
// "shadow.png", a soft round blob of this colour at its middle.
constexpr uint32_t kShadowColour = 0xFF303030u;
std::string ShadowArchive();
// The planar shadow's picture: "black.png", opaque black.
std::string FxArchive();
// A puff of dust on a clear kPuffSide square: a disc `reach` of the square wide, of
// `colour` at its middle, its alpha thinning to nothing at the rim.
constexpr uint32_t kPuffSide = 64;
imagegen::Pixels PuffPicture(uint32_t colour, float reach);
// The run smoke: "CH1_run01_smoke01.vmh" and "runsmoke.vxt" with four frames, all puffs.
std::string RunTrailArchive();

// The sky and cloud archives of ".\Meshs\Sky\": "<stem>_sky.zga" holds "map1_sky01.vmh",
// "<stem>_cloud.zga" holds "map1_sky02.vmh"; the stems are the six skies and "map1".
// Both meshes are domes about the arena's middle, seen from inside, that the match's
// camera never leaves and never sees past: the sky a whole sphere painted from a haze
// below the horizon up to the zenith, the cloud layer a band above the horizon, just
// inside the sky, painted with clouds that are see-through between them.
const std::vector<std::string>& SkyStems();
constexpr float kSkyRadius = 180.0f;
constexpr float kCloudRadius = 170.0f;
// The cloud layer's band, in degrees above the horizon.
constexpr float kCloudBandLowest = 3.0f;
constexpr float kCloudBandHighest = 30.0f;
// The colour (0xAARRGGBB) the sky's or the cloud layer's picture has toward a direction
// from the middle: `yaw_degrees` turns from +z toward +x, `elevation_degrees` rises from
// the horizon. Every sky has a horizon and cloud tint of its own; the cloud layer is
// fully see-through outside its band and between its clouds.
uint32_t SkyPaintToward(const std::string& stem, bool cloud, float yaw_degrees, float elevation_degrees);
// The archive, painted once per process.
const std::string& SkyArchive(const std::string& stem, bool cloud);
// The snow: "M_snow02.png", white.
std::string SnowArchive();
// The volcano smoke: "MAP1_S_smoke.vmh".
std::string VolcanoSmokeArchive();

// One second of `frame` (frame id 1) at rest: at the origin, unturned, at full size.
vyrwriters::AnimTrack HoldingTrack(const std::string& frame);
// A VAN animation of one unit `unit` that holds the first frame `frame` in place for
// a second.
std::string HoldingAnimation(const std::string& name, const std::string& unit, const std::string& frame);
// The start of the match: "startufo.zga" ("ufo.vmh", "ufolazer.vmh", "ufolazer.van") and
// "StartOut.zga" ("plane_1m.vmh", "StartEffect.vxt" with four frames).
// The craft is a saucer centred on its origin, kUfoRadius wide each way and flat: a glass
// dome on a metal hull, lights round its rim (which show its spin) and a glowing
// emitter underneath; its paint is shaded as lit from above. The beam hangs from under
// the craft's middle down one unit (the start scales it to the ground), widening as it
// falls and fading out towards its foot; it shows from either side.
constexpr float kUfoRadius = 1.1f;
modelwriter::Model UfoModel();
modelwriter::Model UfoBeamModel();
std::string StartUfoArchive();
std::string StartOutArchive();

// The 100-ton cube: under "Effects/" "100T_ef_wind.vmh", "100T_ef_crack.vmh",
// "100T_ef_cloud.vmh" and "100T_ef_cloud.van"; the wind's animation "100T_ef_wind.van" at
// the archive's root, where the effect reads it.
std::string Cube100tArchive();

// Writes every cube and arena archive below `folder` (".\Effects\..." as "Effects/...").
void WriteArenaFxArchives(const std::string& folder);

}  // namespace fxwriters
