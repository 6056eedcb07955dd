#include "gamespecial.h"

#include <cmath>
#include <vector>

#include "fxwriters.h"
#include "gamemodels.h"
#include "imagegen.h"
#include "vyrwriters.h"
#include "zgawriter.h"

namespace {

constexpr uint32_t kVertexSize = 36;
constexpr uint16_t kColouredVertices = 1;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

struct HammerMesh {
  const char* folder;  // "Effects" or "Effect"
  const char* name;    // the member without ".vmh"
  const char* frame;   // its one frame
  float lo[3], hi[3];
  uint32_t colour;
  const char* picture;  // in the mesh's folder, or null
};

// The hammer's frame is the one the owner's hand carries; the pictures stand upright
// facing -z, the rings, the crack and the markers lie flat.
const HammerMesh kMeshes[] = {
    {"Effects", "S_hammer", "Ef_hammer", {-0.4f, 0.0f, -0.4f}, {0.4f, 1.2f, 0.4f}, 0xFF8B5A2Bu, nullptr},
    {"Effects", "S_hammer02", "S_hammer02", {-0.4f, 0.0f, -0.4f}, {0.4f, 1.2f, 0.4f}, 0xFF6B4A1Bu, nullptr},
    {"Effects", "S_hammer03", "S_hammer03", {-0.4f, 0.0f, -0.4f}, {0.4f, 1.2f, 0.4f}, 0xFF4B3A0Bu, nullptr},
    {"Effects", "S_h_spark01", "S_h_spark01", {-0.5f, -0.5f, -0.01f}, {0.5f, 0.5f, 0.01f}, 0xFFFFF040u, nullptr},
    {"Effects", "S_h_spark02", "S_h_spark02", {-0.3f, 0.0f, -0.01f}, {0.3f, 1.0f, 0.01f}, 0xFFFF8020u, nullptr},
    {"Effects", "S_h_round", "S_h_round", {-0.5f, 0.0f, -0.5f}, {0.5f, 0.01f, 0.5f}, 0xFFA0E0FFu, nullptr},
    {"Effects", "S_h_crack", "S_h_crack", {-0.6f, 0.0f, -0.6f}, {0.6f, 0.02f, 0.6f}, 0xFF403020u, nullptr},
    {"Effect", "S_h_stone", "S_h_stone", {-0.1f, 0.0f, -0.1f}, {0.1f, 0.2f, 0.1f}, 0xFF909090u, nullptr},
    {"Effect", "S_h_limit", "S_h_limit", {-0.5f, 0.0f, -0.5f}, {0.5f, 0.01f, 0.5f}, kWhite, "S_h_limit.png"},
    {"Effect", "S_h_range", "S_h_range", {-0.5f, 0.0f, -0.5f}, {0.5f, 0.01f, 0.5f}, kWhite, "S_h_range.png"},
};

std::string Mesh(const HammerMesh& mesh) {
  modelwriter::Model model;
  model.name = mesh.name;
  model.flags = kColouredVertices;
  modelwriter::Resource paint;
  paint.name = std::string(mesh.name) + "_Paint";
  if (mesh.picture != nullptr) paint.stages.push_back({0, mesh.picture});
  model.resources = {paint};
  modelwriter::Frame frame;
  frame.name = mesh.frame;
  frame.id = 1;
  frame.vertices = BoxFaces(mesh.lo, mesh.hi, mesh.colour, kVertexSize);
  SetBounds(frame, mesh.lo, mesh.hi);
  model.frames = {frame};
  return modelwriter::WriteVmh(model);
}

// One motion of the stones: they rise by half a unit in a second.
std::string StoneMotion() {
  vyrwriters::Animation animation;
  animation.name = "S_h_stone";
  vyrwriters::AnimTrack track;
  track.frame_id = 1;
  track.name = "S_h_stone";
  const float end = 4800.0f;
  track.positions = {{0.0f, 0, 0, 0}, {end, 0, 0.5f, 0}};
  track.rotations = {{0.0f, 0, 0, 0, 1}, {end, 0, 0, 0, 1}};
  track.scales = {{0.0f, 1, 1, 1}, {end, 1, 1, 1}};
  animation.units.push_back({"fly", 0.0f, end, {track}});
  const vyrwriters::Bytes bytes = vyrwriters::WriteVan(animation);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

imagegen::Pixels MarkerRingPicture(uint32_t colour) {
  imagegen::Pixels ring(kMarkerSide, kMarkerSide, 0x00000000u);
  const float centre = static_cast<float>(kMarkerSide) / 2.0f - 0.5f;
  const float radius = static_cast<float>(kMarkerSide) / 2.0f;
  const uint32_t rgb = colour & 0x00FFFFFFu;
  for (uint32_t y = 0; y < kMarkerSide; ++y)
    for (uint32_t x = 0; x < kMarkerSide; ++x) {
      const float d = std::hypot(static_cast<float>(x) - centre, static_cast<float>(y) - centre) / radius;
      if (d >= 1.0f) continue;
      // A solid band at the rim marks the reach; the faint floor inside it shows the
      // area without hiding the cubes and the robots standing in it.
      const uint32_t alpha = d >= kMarkerBand ? 0xFFu : kMarkerFloorAlpha;
      ring.Set(x, y, alpha << 24 | rgb);
    }
  return ring;
}

std::string SpecialAttackArchive() {
  std::vector<ZgaNode> effects, effect;
  for (const HammerMesh& mesh : kMeshes) {
    std::vector<ZgaNode>& folder = std::string(mesh.folder) == "Effects" ? effects : effect;
    folder.push_back(ZgaFile(std::string(mesh.name) + ".vmh", Mesh(mesh)));
  }
  effect.push_back(ZgaFile("S_h_stone.van", StoneMotion()));
  // Each picture where the hammer's loader looks for it: the limit ring's under the
  // singular folder, the range marker's under the plural one.
  effect.push_back(ZgaFile("S_h_limit.png", imagegen::WritePng(MarkerRingPicture(kLimitColour))));
  effects.push_back(ZgaFile("S_h_range.png", imagegen::WritePng(MarkerRingPicture(kRangeColour))));
  return fxwriters::DataArchive(
      {ZgaDirectory("Effect", std::move(effect)), ZgaDirectory("Effects", std::move(effects))});
}

void WriteSpecialAttackArchive(const std::string& folder) {
  fxwriters::WriteDataFile(folder, "Effects/S_attack_hm.zga", SpecialAttackArchive());
}
