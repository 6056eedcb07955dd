// The status effects' and screen overlays' archives.
#include "statusfx.h"

#include <utility>

#include "arenafx.h"
#include "fxwriters.h"
#include "imagegen.h"
#include "vyrwriters.h"
#include "zgawriter.h"

namespace fxwriters {

const float kChickenMotionSeconds[3] = {0.5f, 1.0f, 0.3f};

namespace {

constexpr float kTicksPerSecond = 4800.0f;
constexpr uint32_t kVertexSize = 32;  // position, normal, texture coordinates

std::string Archive(const std::string& folder, std::vector<ZgaNode> files) {
  return DataArchive({ZgaDirectory(folder, std::move(files))});
}

std::string Picture(uint32_t width, uint32_t height, uint32_t colour) {
  return imagegen::WritePng(imagegen::Pixels(width, height, colour));
}

// The painted plane "<mesh>.vmh", `side` units wide, and its picture "<mesh>.png".
void AddPlane(const std::string& mesh, uint32_t colour, float side, std::vector<ZgaNode>* files) {
  const std::string picture = mesh + ".png";
  modelwriter::Model model = PaintedPlane(mesh, picture);
  const float half = side / 2.0f;
  modelwriter::Frame& frame = model.frames[0];
  frame.vertices = modelwriter::Square(kVertexSize, -half, -half, half, half, 0.0f, 0xFFFFFFFFu);
  for (int i = 0; i < 2; ++i) {
    frame.box_minimum[i] = -half;
    frame.box_maximum[i] = half;
  }
  frame.sphere_radius = half * 1.41421356f;
  files->push_back(ZgaFile(mesh + ".vmh", modelwriter::WriteVmh(model)));
  files->push_back(ZgaFile(picture, Picture(8, 8, colour)));
}

// A VAN animation whose units each hold the frame `frame` in place for their length.
std::string Motions(const std::string& name, const std::string& frame, const std::vector<float>& seconds) {
  vyrwriters::Animation animation;
  animation.name = name;
  for (size_t i = 0; i < seconds.size(); ++i) {
    const float end = seconds[i] * kTicksPerSecond;
    vyrwriters::AnimTrack track;
    track.frame_id = 1;
    track.name = frame;
    for (float time : {0.0f, end}) {
      track.positions.push_back({time, 0, 0, 0});
      track.rotations.push_back({time, 0, 0, 0, 1});
      track.scales.push_back({time, 1, 1, 1});
    }
    animation.units.push_back({name + std::to_string(i), 0.0f, end, {track}});
  }
  const vyrwriters::Bytes bytes = vyrwriters::WriteVan(animation);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

std::string IceMeshArchive(std::vector<ZgaNode> extra) {
  std::vector<ZgaNode> files = std::move(extra);
  AddPlane("q_e_icemesh", kIceColour, 1.0f, &files);
  AddPlane("q_e_icebroken", kBrokenIceColour, 1.0f, &files);
  AddPlane("q_u_icemesh", kLargeIceColour, kLargeIceSide, &files);
  AddPlane("q_e_iceline", kIceLineColour, 1.0f, &files);
  return Archive("Effects", std::move(files));
}

std::string IceMotionArchive() {
  return Archive("Effects",
                 {ZgaFile("q_e_ice_motions.van", Motions("q_e_ice", "q_e_icemesh", {1.0f})),
                  ZgaFile("q_e_icebroken.van", Motions("q_e_icebroken", "q_e_icebroken", {kIceBreakSeconds})),
                  ZgaFile("q_u_ice_motions.van", Motions("q_u_ice", "q_u_icemesh", {1.0f}))});
}

std::string ChickenMeshArchive() {
  std::vector<ZgaNode> files;
  AddPlane("ch_e_mesh", kChickenColour, 1.0f, &files);
  AddPlane("ch_e_cloud", kChickenCloudColour, 1.0f, &files);
  return Archive("Effects", std::move(files));
}

std::string ChickenMotionArchive() {
  const std::vector<float> seconds(std::begin(kChickenMotionSeconds), std::end(kChickenMotionSeconds));
  return Archive("Effects", {ZgaFile("ch_e_mesh_motions.van", Motions("ch_e_mesh", "ch_e_mesh", seconds))});
}

std::string TransformWhirlArchive() {
  std::vector<ZgaNode> files;
  AddPlane("ch_wind01", kWindColour1, 1.0f, &files);
  AddPlane("ch_wind02", kWindColour2, 1.0f, &files);
  AddPlane("ch_light", kTransformLightColour, 1.0f, &files);
  return Archive("Effects", std::move(files));
}

std::string SceneEffectArchive(std::vector<ZgaNode> extra) {
  extra.push_back(ZgaFile("HPup.png", Picture(150, 150, kHpUpColour)));
  extra.push_back(ZgaFile("Reaction.tga", imagegen::WriteTga(imagegen::Pixels(16, 12, kReactionColour))));
  extra.push_back(ZgaFile("Dead.tga", imagegen::WriteTga(imagegen::Pixels(16, 12, kDeadColour))));
  return Archive("Textures", std::move(extra));
}

const std::vector<std::string>& SpecialAttackPictures() {
  static const std::vector<std::string> names = {"S_attack_txt.png", "S_CH001.png",   "S_CH002.png",   "S_CH003.png",
                                                 "S_CH004.png",      "S_S_CH001.png", "S_S_CH002.png", "S_S_CH003.png",
                                                 "S_N_CH002.png",    "S_N_CH001.png", "S_N_CH003.png", "S_E_CH003.png",
                                                 "S_E_CH001.png",    "S_E_CH002.png", "S_A_CH001.png", "S_S_CH004.png"};
  return names;
}

uint32_t SpecialAttackColour(size_t index) {
  // Red rises and green falls with the index; blue apart from the strip and the corner.
  const uint32_t n = static_cast<uint32_t>(index % 16);
  return 0xFF000000u | (0x10u + n * 0x0Fu) << 16 | (0xF0u - n * 0x0Fu) << 8 | 0xC0u;
}

std::string SpecialAttackArchive() {
  std::vector<ZgaNode> files;
  const std::vector<std::string>& names = SpecialAttackPictures();
  for (size_t i = 0; i < names.size(); ++i) {
    const uint32_t width = i == 0 ? 512 : 128, height = i == 0 ? 256 : 128;
    files.push_back(ZgaFile(names[i], Picture(width, height, SpecialAttackColour(i))));
  }
  files.push_back(ZgaFile("S_attack_back01.png", Picture(1024, 512, kAttackStripColour)));
  files.push_back(ZgaFile("SpecialDT.png", Picture(188, 225, kAttackCornerColour)));
  return Archive("Textures", std::move(files));
}

void WriteStatusFxArchives(const std::string& folder) {
  WriteArchiveFile(folder, "q_e_icemesh.zga", IceMeshArchive());
  WriteArchiveFile(folder, "q_e_icemesh_any.zga", IceMotionArchive());
  WriteArchiveFile(folder, "ch_e_mesh.zga", ChickenMeshArchive());
  WriteArchiveFile(folder, "ch_e_motions.zga", ChickenMotionArchive());
  WriteArchiveFile(folder, "ch_seen.zga", TransformWhirlArchive());
  WriteDataFile(folder, "Textures/SceneEffect.zga", SceneEffectArchive());
  WriteDataFile(folder, "Textures/S_attack_UI.zga", SpecialAttackArchive());
}

}  // namespace fxwriters
