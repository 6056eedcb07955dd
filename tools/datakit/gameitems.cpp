#include "gameitems.h"


#include "fxwriters.h"
#include "gamecubes.h"
#include "gamemodels.h"
#include "vyrwriters.h"

namespace {

constexpr uint32_t kVertexSize = 36;
constexpr uint16_t kColouredVertices = 1;
constexpr float kTicks = 4800.0f;  // motion ticks a second
constexpr uint32_t kIconSize = 64;

const char* const kIconNames[13] = {
    "chargeHP.png", "chargeBP.png", "invisibleMan.png", "shield.png",     nullptr,        nullptr,       nullptr,
    nullptr,        nullptr,        "transCube.png",    "flatShield.png", "dropCube.png", "bombCube.png"};

void FillRect(imagegen::Pixels& p, uint32_t left, uint32_t top, uint32_t right, uint32_t bottom, uint32_t colour) {
  for (uint32_t y = top; y < bottom; ++y)
    for (uint32_t x = left; x < right; ++x) p.Set(x, y, colour);
}

// A frame cell: a light border two pixels wide around a dark, half-clear middle.
void FrameCell(imagegen::Pixels& p, uint32_t left, uint32_t top, uint32_t right, uint32_t bottom) {
  FillRect(p, left, top, right, bottom, 0xFFD8D8E8u);
  FillRect(p, left + 2, top + 2, right - 2, bottom - 2, 0x80202840u);
}

// A box model of one root frame over one coloured mesh frame.
std::string BoxModel(const std::string& name, const float lo[3], const float hi[3], uint32_t colour) {
  modelwriter::Model model;
  model.name = name;
  model.flags = kColouredVertices;
  modelwriter::Resource paint;
  paint.name = name;
  for (int i = 0; i < 3; ++i) paint.material.diffuse[i] = ((colour >> (16 - 8 * i)) & 0xFF) / 255.0f;
  model.resources = {paint};
  modelwriter::Frame root;
  root.name = name;
  root.id = 1;
  root.type = 1;
  SetBounds(root, lo, hi);
  modelwriter::Frame body;
  body.name = name + "_body";
  body.id = 2;
  body.parent_id = 1;
  body.vertices = BoxFaces(lo, hi, colour, kVertexSize);
  SetBounds(body, lo, hi);
  model.frames = {root, body};
  return modelwriter::WriteVmh(model);
}

// One motion unit of the root frame through the given heights, evenly spaced over
// `seconds`.
vyrwriters::AnimUnit RootUnit(const std::string& name, const std::string& frame, float seconds,
                              const std::vector<float>& heights) {
  vyrwriters::AnimTrack track;
  track.frame_id = 1;
  track.name = frame;
  const float end = seconds * kTicks;
  for (size_t i = 0; i < heights.size(); ++i) {
    const float time = heights.size() == 1 ? 0.0f : end * static_cast<float>(i) / (heights.size() - 1);
    track.positions.push_back({time, 0, heights[i], 0});
    track.rotations.push_back({time, 0, 0, 0, 1});
    track.scales.push_back({time, 1, 1, 1});
  }
  return {name, 0.0f, end, {track}};
}

std::string Motions(const std::string& name, std::vector<vyrwriters::AnimUnit> units) {
  vyrwriters::Animation animation;
  animation.name = name;
  animation.units = std::move(units);
  const vyrwriters::Bytes bytes = vyrwriters::WriteVan(animation);
  return std::string(bytes.begin(), bytes.end());
}

// A bean bobbing a little over one second.
std::string BeanMotion(const std::string& name) {
  return Motions(name, {RootUnit("spin", name, 1.0f, {0.0f, 0.15f, 0.0f})});
}

// Idle, hit, rise, crash and recover, each on the ground below the spawn frame: the rise
// lifts the block, the crash holds it on the ground where it fell.
std::string HundredTonMotions(const std::string& name) {
  const float ground = -kHundredTonHang;
  return Motions(
      name,
      {RootUnit("idle", name, 1.0f, {ground, ground}), RootUnit("hit", name, 0.3f, {ground, ground + 0.3f, ground}),
       RootUnit("rise", name, 1.0f, {ground, ground + kHundredTonRise}),
       RootUnit("crash", name, 0.5f, {ground, ground}), RootUnit("recover", name, 0.5f, {ground, ground})});
}

// The block's face with one, two or three dark crack lines.
std::string CrackTexture(int stage) {
  imagegen::Pixels pixels(64, 64, 0xFF8C8C96u);
  FillRect(pixels, 0, 0, 64, 3, 0xFF303038u);
  FillRect(pixels, 0, 61, 64, 64, 0xFF303038u);
  for (int line = 0; line < stage; ++line) FillRect(pixels, 12 + 20 * line, 6, 15 + 20 * line, 58, 0xFF202020u);
  return imagegen::WriteJpeg(pixels, imagegen::JpegOptions{});
}

std::string Icon(int kind) {
  imagegen::Pixels pixels(kIconSize, kIconSize, 0x00000000u);
  FillRect(pixels, 6, 6, kIconSize - 6, kIconSize - 6, ItemIconColour(kind));
  FillRect(pixels, 26, 14, 38, kIconSize - 14, 0xFFFFFFFFu);
  return imagegen::WritePng(pixels);
}

}  // namespace

uint32_t ItemIconColour(int kind) {
  static const uint32_t colours[13] = {0xFFE04848u, 0xFF4878E0u, 0xFFB0B0B0u, 0xFF40D0D0u, 0,           0,          0,
                                       0,           0,           0xFFE0A040u, 0xFF60C060u, 0xFFA060E0u, 0xFFE06020u};
  return kind >= 0 && kind < 13 ? colours[kind] : 0;
}

void DrawItemBarCells(imagegen::Pixels& picture) {
  FrameCell(picture, 251, 0, 323, 63);
  FrameCell(picture, 330, 0, 376, 41);
}

std::vector<ZgaNode> ItemIconFiles() {
  std::vector<ZgaNode> files;
  for (int kind = 0; kind < 13; ++kind)
    if (kIconNames[kind] != nullptr) files.push_back(ZgaFile(kIconNames[kind], Icon(kind)));
  return files;
}

void WriteMatchItemArchives(const std::string& folder) {
  const float box_lo[3] = {-0.4f, 0.1f, -0.4f}, box_hi[3] = {0.4f, 0.9f, 0.4f};
  fxwriters::WriteDataArchive(
      folder, "Meshs/Item/question.zga",
      {ZgaDirectory("Meshs", {ZgaDirectory("Item", {ZgaFile("question.vmh",
                                                            BoxModel("question", box_lo, box_hi, 0xFFF0D030u))})})});
  const float bean_lo[3] = {-0.25f, 0.2f, -0.15f}, bean_hi[3] = {0.25f, 0.6f, 0.15f};
  fxwriters::WriteDataArchive(
      folder, "Meshs/Item/bean.zga",
      {ZgaDirectory(
          "Meshs",
          {ZgaDirectory("Item", {ZgaFile("bean.vmh", BoxModel("bean", bean_lo, bean_hi, 0xFF50B040u)),
                                 ZgaFile("bean.van", BeanMotion("bean")),
                                 ZgaFile("bean_gold.vmh", BoxModel("bean_gold", bean_lo, bean_hi, 0xFFE8C040u)),
                                 ZgaFile("bean_gold.van", BeanMotion("bean_gold"))})})});
  const float glow_lo[3] = {-0.6f, 0.0f, -0.02f}, glow_hi[3] = {0.6f, 1.2f, 0.02f};
  fxwriters::WriteDataArchive(folder, "Effects/beaneff.zga",
                   {ZgaDirectory("Effects", {ZgaFile("b_light.vmh", BoxModel("b_light", glow_lo, glow_hi, 0xFFFFF0A0u)),
                                             ZgaFile("b_light.van", BeanMotion("b_light"))})});
  const float block_lo[3] = {-kHundredTonHalf, 0.0f, -kHundredTonHalf};
  const float block_hi[3] = {kHundredTonHalf, 2.0f * kHundredTonHalf, kHundredTonHalf};
  fxwriters::WriteDataArchive(
      folder, "StaticObjects/cube_100t.zga",
      {ZgaDirectory("StaticObjects",
                    {ZgaFile("cube_100t_idle.vmh", BoxModel("cube_100t", block_lo, block_hi, 0xFF9090A0u)),
                     ZgaFile("cube_100t_motions.van", HundredTonMotions("cube_100t")),
                     ZgaFile("CUBE_100T_01.jpg", CrackTexture(0)), ZgaFile("CUBE_100T_02.jpg", CrackTexture(1)),
                     ZgaFile("CUBE_100T_03.jpg", CrackTexture(2))})});
}
