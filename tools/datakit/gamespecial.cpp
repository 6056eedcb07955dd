#include "gamespecial.h"

#include <cmath>
#include <vector>

#include "fxwriters.h"
#include "gamecaptions.h"
#include "gamemodels.h"
#include "gamepaint.h"
#include "imagegen.h"
#include "statusfx.h"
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

// The hammer's frame is the one the owner's hand carries (its handle, see HammerModel);
// the pictures stand upright facing -z, the rings, the crack and the markers lie flat.
const HammerMesh kMeshes[] = {
    {"Effects", "S_hammer", "Ef_hammer", {-0.42f, 0.0f, -0.24f}, {0.42f, 1.74f, 0.24f}, 0xFF8B5A2Bu, nullptr},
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

modelwriter::Model Mesh(const HammerMesh& mesh, const std::string& vertices) {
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
  frame.vertices = vertices;
  SetBounds(frame, mesh.lo, mesh.hi);
  model.frames = {frame};
  return model;
}

std::string Mesh(const HammerMesh& mesh) {
  if (&mesh == &kMeshes[0]) return modelwriter::WriteVmh(HammerModel());
  return modelwriter::WriteVmh(Mesh(mesh, BoxFaces(mesh.lo, mesh.hi, mesh.colour, kVertexSize)));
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

modelwriter::Model HammerModel() {
  const HammerMesh& hammer = kMeshes[0];
  const float handle_lo[3] = {-kHandleHalf, 0.0f, -kHandleHalf}, handle_hi[3] = {kHandleHalf, kHeadBottom, kHandleHalf};
  const float head_lo[3] = {-0.4f, kHeadBottom, -0.22f}, head_hi[3] = {0.4f, kHeadBottom + 0.44f, 0.22f};
  const float band_lo[3] = {-0.42f, kHeadBottom + 0.17f, -0.24f}, band_hi[3] = {0.42f, kHeadBottom + 0.27f, 0.24f};
  // The head's band in a lighter shade, so the head reads as a hammer's at any angle.
  return Mesh(hammer, BoxFaces(handle_lo, handle_hi, 0xFF5A3A1Au, kVertexSize) +
                          BoxFaces(head_lo, head_hi, hammer.colour, kVertexSize) +
                          BoxFaces(band_lo, band_hi, 0xFFC8A060u, kVertexSize));
}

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

namespace {

void Ellipse(imagegen::Pixels& p, int x, int y, int half_width, int half_height, uint32_t colour) {
  for (int dy = -half_height; dy <= half_height; ++dy)
    for (int dx = -half_width; dx <= half_width; ++dx)
      if (std::hypot(dx / static_cast<double>(half_width), dy / static_cast<double>(half_height)) <= 1.0)
        p.Set(static_cast<uint32_t>(x + dx), static_cast<uint32_t>(y + dy), colour);
}

// An ellipse of `colour` ringed by the dark outline.
void RimmedEllipse(imagegen::Pixels& p, int x, int y, int half_width, int half_height, uint32_t colour) {
  Ellipse(p, x, y, half_width, half_height, gamepaint::kOutline);
  Ellipse(p, x, y, half_width - 4, half_height - 4, colour);
}

uint32_t Lighter(uint32_t colour, int percent) {
  uint32_t out = colour & 0xFF000000u;
  for (int shift : {16, 8, 0}) {
    const uint32_t channel = colour >> shift & 0xFFu;
    out |= (channel + (255 - channel) * static_cast<uint32_t>(percent) / 100) << shift;
  }
  return out;
}

// The body colour of the cut-in's character pictures by table index: each family of
// pictures (1-4, 5-7 with 15, 8-10, 11-13, 14) in its own colour.
uint32_t CutInBodyColour(size_t index) {
  const uint32_t families[5] = {0xFF3C78C8u, 0xFFC83C3Cu, 0xFF3CA050u, 0xFF8C50C8u, 0xFFD0A020u};
  const size_t family = index <= 4 ? 0 : index <= 7 || index == 15 ? 1 : index <= 10 ? 2 : index <= 13 ? 3 : 4;
  return families[family];
}

}  // namespace

imagegen::Pixels CutInCharacterPicture(size_t index) {
  imagegen::Pixels p(kCutInCharacterWidth, kCutInCharacterHeight, 0x00000000u);
  const uint32_t body = CutInBodyColour(index);
  // The hammer raised behind the robot, its head at the top right.
  gamepaint::Box(p, 300, 40, 318, 230, 0xFF5A3A1Au);
  gamepaint::Box(p, 250, 12, 372, 70, 0xFF8B5A2Bu);
  gamepaint::Fill(p, 250, 34, 372, 46, 0xFFC8A060u);
  // The egg robot: body, visor, eyes and a badge; the sub-index varies its eyes.
  RimmedEllipse(p, 200, 150, 96, 100, body);
  Ellipse(p, 176, 110, 40, 30, Lighter(body, 35));
  RimmedEllipse(p, 200, 118, 70, 26, 0xFF1E2A40u);
  const int eye = 10 + static_cast<int>(index % 4) * 2;
  for (int side : {-1, 1}) Ellipse(p, 200 + side * 30, 118, eye, eye, 0xFF50E6F0u);
  RimmedEllipse(p, 200, 196, 22, 22, 0xFFFFE650u);
  return p;
}

imagegen::Pixels CutInCaptionPicture() {
  imagegen::Pixels p(512, 256, 0x00000000u);
  gamecaptions::OutlinedText(p, "SPECIAL", 16, 20, 496, 128, kCutInWordColour, 84, 5);
  gamecaptions::OutlinedText(p, "ATTACK!", 16, 128, 496, 236, kCutInWordColour, 84, 5);
  return p;
}

imagegen::Pixels CutInStripPicture() {
  // A deep blue band that the strips race through: streaks of lighter blues of many
  // lengths, so the motion shows.
  imagegen::Pixels p(1024, 512, 0xFF142850u);
  uint32_t seed = 7;
  for (int streak = 0; streak < 90; ++streak) {
    seed = seed * 1103515245u + 12345u;
    const int y = static_cast<int>(seed >> 8) % 508, x = static_cast<int>(seed >> 4) % 1024;
    const int length = 80 + static_cast<int>(seed >> 20) % 400;
    const uint32_t colour = streak % 3 == 0 ? 0xFF60A0F0u : streak % 3 == 1 ? 0xFF3060B0u : 0xFFA0D0F8u;
    gamepaint::Fill(p, x, y, x + length, y + 2 + streak % 3, colour);
    gamepaint::Fill(p, x + length - 1024, y, x - 1024 + length, y + 2 + streak % 3, colour);  // wraps round
  }
  return p;
}

imagegen::Pixels CutInCornerPicture() {
  // A star burst with the word the corner pops up with.
  imagegen::Pixels p(188, 225, 0x00000000u);
  const double cx = 94, cy = 112;
  for (uint32_t y = 0; y < p.height; ++y)
    for (uint32_t x = 0; x < p.width; ++x) {
      const double a = std::atan2(y - cy, x - cx), d = std::hypot(x - cx, y - cy);
      const double reach = 70 + 20 * std::cos(8 * a);
      if (d < reach) p.Set(x, y, d < reach - 5 ? 0xFFFF9020u : gamepaint::kOutline);
    }
  gamecaptions::OutlinedText(p, "HIT!", 30, 80, 158, 144, kCutInWordColour, 44, 3);
  return p;
}

std::string CutInArchive() {
  std::vector<ZgaNode> files;
  const std::vector<std::string>& names = fxwriters::SpecialAttackPictures();
  files.push_back(ZgaFile(names[0], imagegen::WritePng(CutInCaptionPicture())));
  for (size_t i = 1; i < names.size(); ++i)
    files.push_back(ZgaFile(names[i], imagegen::WritePng(CutInCharacterPicture(i))));
  files.push_back(ZgaFile("S_attack_back01.png", imagegen::WritePng(CutInStripPicture())));
  files.push_back(ZgaFile("SpecialDT.png", imagegen::WritePng(CutInCornerPicture())));
  return fxwriters::DataArchive({ZgaDirectory("Textures", std::move(files))});
}

void WriteSpecialAttackArchive(const std::string& folder) {
  fxwriters::WriteDataFile(folder, "Effects/S_attack_hm.zga", SpecialAttackArchive());
  fxwriters::WriteDataFile(folder, "Textures/S_attack_UI.zga", CutInArchive());
}
