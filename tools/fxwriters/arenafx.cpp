// The cube and arena effects' archives.
#include "arenafx.h"

#include <stdexcept>
#include <utility>
#include <vector>

#include "fxwriters.h"
#include "imagegen.h"
#include "vyrwriters.h"
#include "zgawriter.h"

namespace fxwriters {

namespace {

struct BeamPaint {
  const char* mesh;
  uint32_t colour;
};
const BeamPaint kBeams[] = {
    {"CubeExplosion", 0xFFFF3020u}, {"CubeScaleFx", 0xFF20FF30u},  {"CubeScaleS", 0xFF2040FFu},
    {"CubeIce", 0xFF20FFFFu},       {"Cubechange01", 0xFFFF20FFu},
};

std::vector<ZgaNode> PaintedMembers(const std::vector<PaintedMesh>& meshes) {
  std::vector<ZgaNode> files;
  for (const PaintedMesh& painted : meshes) {
    const std::string picture = painted.mesh + ".png";
    files.push_back(ZgaFile(painted.mesh + ".vmh", modelwriter::WriteVmh(PaintedPlane(painted.mesh, picture))));
    files.push_back(ZgaFile(picture, imagegen::WritePng(imagegen::Pixels(8, 8, painted.colour))));
  }
  return files;
}

std::string EffectsArchive(std::vector<ZgaNode> files) {
  return DataArchive({ZgaDirectory("Effects", std::move(files))});
}

}  // namespace

std::string PaintedArchive(const std::vector<PaintedMesh>& meshes, const std::vector<PaintedAnimation>& animations) {
  std::vector<ZgaNode> files = PaintedMembers(meshes);
  for (const PaintedAnimation& animation : animations) {
    VxtScript script;
    script.fps = animation.fps;
    for (size_t i = 0; i < animation.colours.size(); ++i) {
      const std::string name = animation.name + std::to_string(i) + ".png";
      script.frames.push_back(name);
      files.push_back(ZgaFile(name, imagegen::WritePng(imagegen::Pixels(8, 8, animation.colours[i]))));
    }
    files.push_back(ZgaFile(animation.name + ".vxt", WriteVxt(script)));
  }
  return EffectsArchive(std::move(files));
}

modelwriter::Model PaintedPlane(const std::string& name, const std::string& picture) {
  modelwriter::Model model = UnitPlane();
  model.name = name;
  model.resources[0].name = name + "_Paint";
  model.resources[0].stages[0].file = picture;
  model.frames[0].name = name;
  return model;
}

std::string CubeExploArchive() {
  return EffectsArchive(PaintedMembers({{"cube_light", kCubeLightColour}, {"cube_cloud", kCubeCloudColour}}));
}

uint32_t CubeBeamColour(const std::string& mesh) {
  for (const BeamPaint& beam : kBeams)
    if (mesh == beam.mesh) return beam.colour;
  throw std::invalid_argument("no beam mesh " + mesh);
}

std::string ExplosionMArchive() {
  std::vector<PaintedMesh> meshes;
  for (const BeamPaint& beam : kBeams) meshes.push_back({beam.mesh, beam.colour});
  return EffectsArchive(PaintedMembers(meshes));
}

std::string ExploReadyArchive() {
  return PaintedArchive({{"cube_eff", 0xFFFFA020u}},
                        {{"cubeexploready", {0xFFFF8000u, 0xFFFFA020u, 0xFFFFC040u, 0xFFFFE060u}, 25.0f}});
}

std::string ShadowArchive() { return PaintedArchive({{"shadow", kShadowColour}}, {}); }

std::string FxArchive() {
  return EffectsArchive({ZgaFile("black.png", imagegen::WritePng(imagegen::Pixels(8, 8, 0xFF000000u)))});
}

std::string RunTrailArchive() {
  return PaintedArchive({{"CH1_run01_smoke01", 0xFFC0B090u}},
                        {{"runsmoke", {0xFFE0D0B0u, 0xFFC0B090u, 0xFFA09070u, 0xFF807050u}, 8.0f}});
}

const std::vector<std::string>& SkyStems() {
  static const std::vector<std::string> stems = {"M_spc01", "M_ghost01", "M_treasure", "M_ice01",
                                                 "M_toy",   "tutorial",  "map1"};
  return stems;
}

uint32_t SkyColour(const std::string& stem, bool cloud) {
  const std::vector<std::string>& stems = SkyStems();
  for (size_t i = 0; i < stems.size(); ++i) {
    if (stems[i] != stem) continue;
    // Sky and cloud colours apart in every channel step, so a read pixel names both.
    const uint32_t n = static_cast<uint32_t>(i) + 1;
    return cloud ? 0xFF000000u | (n * 0x20u) << 16 | 0xF000u | (0x100u - n * 0x20u)
                 : 0xFF000000u | (0x100u - n * 0x20u) << 16 | (n * 0x20u) << 8 | 0x10u;
  }
  throw std::invalid_argument("no sky " + stem);
}

std::string SkyArchive(const std::string& stem, bool cloud) {
  const std::string mesh = cloud ? "map1_sky02" : "map1_sky01";
  const std::string picture = stem + (cloud ? "_cloud.png" : "_sky.png");
  std::vector<ZgaNode> files = {ZgaFile(mesh + ".vmh", modelwriter::WriteVmh(PaintedPlane(mesh, picture))),
                                ZgaFile(picture, imagegen::WritePng(imagegen::Pixels(8, 8, SkyColour(stem, cloud))))};
  return DataArchive({ZgaDirectory("Meshs", {ZgaDirectory("Sky", std::move(files))})});
}

std::string SnowArchive() {
  return EffectsArchive({ZgaFile("M_snow02.png", imagegen::WritePng(imagegen::Pixels(8, 8, 0xFFFFFFFFu)))});
}

std::string VolcanoSmokeArchive() { return PaintedArchive({{"MAP1_S_smoke", 0xFF606060u}}, {}); }

std::string HoldingAnimation(const std::string& name, const std::string& unit, const std::string& frame) {
  vyrwriters::AnimTrack track;
  track.frame_id = 1;
  track.name = frame;
  for (float time : {0.0f, 4800.0f}) {
    track.positions.push_back({time, 0, 0, 0});
    track.rotations.push_back({time, 0, 0, 0, 1});
    track.scales.push_back({time, 1, 1, 1});
  }
  vyrwriters::Animation animation;
  animation.name = name;
  animation.units.push_back({unit, 0.0f, 4800.0f, {track}});
  const vyrwriters::Bytes bytes = vyrwriters::WriteVan(animation);
  return std::string(bytes.begin(), bytes.end());
}

std::string StartUfoArchive() {
  std::vector<ZgaNode> files = PaintedMembers({{"ufo", kUfoColour}, {"ufolazer", kLaserColour}});
  files.push_back(ZgaFile("ufolazer.van", HoldingAnimation("ufolazer", "beam", "ufolazer")));
  return EffectsArchive(std::move(files));
}

std::string StartOutArchive() {
  return PaintedArchive({{"plane_1m", 0xFFFFFFFFu}},
                        {{"StartEffect", {0xFFFFFF00u, 0xFFFFC000u, 0xFFFF8000u, 0xFFFF4000u}, 13.0f}});
}

std::string Cube100tArchive() {
  std::vector<ZgaNode> files =
      PaintedMembers({{"100T_ef_wind", 0xFFC0FFFFu}, {"100T_ef_crack", 0xFF402010u}, {"100T_ef_cloud", 0xFFD0C0A0u}});
  files.push_back(ZgaFile("100T_ef_cloud.van", HoldingAnimation("100T_ef_cloud", "cloud", "100T_ef_cloud")));
  return DataArchive({ZgaFile("100T_ef_wind.van", HoldingAnimation("100T_ef_wind", "wind", "100T_ef_wind")),
                      ZgaDirectory("Effects", std::move(files))});
}

void WriteArenaFxArchives(const std::string& folder) {
  WriteArchiveFile(folder, "cubeexplo.zga", CubeExploArchive());
  WriteArchiveFile(folder, "explosionM.zga", ExplosionMArchive());
  WriteArchiveFile(folder, "exploReady.zga", ExploReadyArchive());
  WriteArchiveFile(folder, "Shadow.zga", ShadowArchive());
  WriteArchiveFile(folder, "fx.zga", FxArchive());
  WriteArchiveFile(folder, "runtrail.zga", RunTrailArchive());
  WriteArchiveFile(folder, "Snow.zga", SnowArchive());
  WriteArchiveFile(folder, "MAP1_S_smoke.zga", VolcanoSmokeArchive());
  WriteArchiveFile(folder, "startufo.zga", StartUfoArchive());
  WriteArchiveFile(folder, "StartOut.zga", StartOutArchive());
  WriteArchiveFile(folder, "cube_100t_effect.zga", Cube100tArchive());
  for (const std::string& stem : SkyStems()) {
    WriteDataFile(folder, "Meshs/Sky/" + stem + "_sky.zga", SkyArchive(stem, false));
    WriteDataFile(folder, "Meshs/Sky/" + stem + "_cloud.zga", SkyArchive(stem, true));
  }
}

}  // namespace fxwriters
