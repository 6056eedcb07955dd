/*
 * Builds the two cube archives wholly from code: textures are painted texel by texel, and meshes
 * and motions are filled in as structures and then serialized. WriteCubeArchives walks the kinds,
 * collects texture files and mesh or motion files in separate lists, then nests them in the
 * directory layout of the archive. CubeKindColour feeds both the painted textures and the mesh
 * colours, and CubeTextureNames decides how many textures a kind gets. Meshes and motions are tied
 * together by the root frame's id and name, which must agree in both.
 */
#include "gamecubes.h"

#include <cstdio>

#include "fxwriters.h"
#include "gamemodels.h"
#include "imagegen.h"
#include "vyrwriters.h"
#include "zgawriter.h"

namespace {

constexpr int kCubeKinds = 11;
constexpr int kUnusedKind = 4;
constexpr uint32_t kTextureSize = 32;
constexpr uint32_t kVertexSize = 36;
constexpr uint16_t kColouredVertices = 1;

// The format must consume exactly one int, and results longer than 63 characters are cut off.
std::string Numbered(const char* format, int value) {
  char text[64];
  snprintf(text, sizeof(text), format, value);
  return text;
}

// Digits of three by five cells, a row per entry, the top row first, bit 2 leftmost.
const uint8_t kDigits[10][5] = {{7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
                                {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};

// Each set bit becomes a square of `cell` texels, so cell 3 gives a digit 9 wide and 15 high.
// `digit` indexes the table unchecked and must be 0 to 9.
void DrawDigit(imagegen::Pixels& pixels, int digit, uint32_t left, uint32_t top, uint32_t cell, uint32_t colour) {
  for (uint32_t row = 0; row < 5; ++row)
    for (uint32_t column = 0; column < 3; ++column) {
      if (((kDigits[digit][row] >> (2 - column)) & 1) == 0) continue;
      for (uint32_t y = 0; y < cell; ++y)
        for (uint32_t x = 0; x < cell; ++x) pixels.Set(left + column * cell + x, top + row * cell + y, colour);
    }
}

// The kind's colour with a dark outline, the kind's number large in the middle and the
// texture's number small in the corner, so a screenshot tells kind and look apart.
std::string CubeTexture(int kind, int index) {
  const uint32_t colour = CubeKindColour(kind);
  imagegen::Pixels pixels(kTextureSize, kTextureSize, colour);
  // Darkens the two outermost rows and columns on each side, leaving texels 2 to 29 for the
  // digits.
  for (uint32_t i = 0; i < kTextureSize; ++i)
    for (uint32_t edge : {0u, 1u, kTextureSize - 2, kTextureSize - 1}) {
      pixels.Set(i, edge, 0xFF202020u);
      pixels.Set(edge, i, 0xFF202020u);
    }
  const uint32_t ink = 0xFF000000u;
  // Two digits start at 6 and 16, covering 6 to 14 and 16 to 24 with one texel between them; a
  // single digit covers 11 to 19.
  if (kind >= 10) {
    DrawDigit(pixels, kind / 10, 6, 6, 3, ink);
    DrawDigit(pixels, kind % 10, 16, 6, 3, ink);
  } else {
    DrawDigit(pixels, kind, 11, 6, 3, ink);
  }
  // Only the last decimal digit fits in the corner, so the tenth texture of a kind shows 0.
  DrawDigit(pixels, index % 10, 26, 24, 1, 0xFFFFFFFFu);
  return imagegen::WriteJpeg(pixels, imagegen::JpegOptions{});
}

std::string CubeMesh(int kind) {
  modelwriter::Model model;
  model.name = Numbered("cube%02d", kind);
  model.flags = kColouredVertices;
  modelwriter::Resource paint;
  paint.name = "cube";
  const uint32_t colour = CubeKindColour(kind);
  // Shifts of 16, 8 and 0 pick red, green and blue in turn; a red byte of 0xE8 becomes 232 / 255,
  // about 0.91.
  for (int i = 0; i < 3; ++i) paint.material.diffuse[i] = ((colour >> (16 - 8 * i)) & 0xFF) / 255.0f;
  model.resources = {paint};
  modelwriter::Frame root;
  root.name = "cube";
  // CubeMotions addresses this frame by id 1 and the name "cube"; the visible box hangs below it
  // as a child, so moving the root carries the box along.
  root.id = 1;
  root.type = 1;
  const float lo[3] = {-1, -1, -1}, hi[3] = {1, 1, 1};
  SetBounds(root, lo, hi);
  modelwriter::Frame body;
  body.name = Numbered("cube%02d_body", kind);
  body.id = 2;
  body.parent_id = 1;
  body.vertices = BoxFaces(lo, hi, colour, kVertexSize);
  SetBounds(body, lo, hi);
  model.frames = {root, body};
  return modelwriter::WriteVmh(model);
}

// Six motions that hold the cube's root in place; the bounces are short.
std::string CubeMotions(int kind) {
  vyrwriters::Animation animation;
  animation.name = Numbered("cube%02d", kind);
  const char* names[kCubeMotionCount] = {"idle", "crack", "break", "bounce_x", "bounce_z", "slide"};
  for (int m = 0; m < kCubeMotionCount; ++m) {
    // Indices 3 and 4 are the two bounces in `names`, so reordering that list means changing this
    // test too.
    const float end = (m == 3 || m == 4) ? 1440.0f : 4800.0f;
    vyrwriters::AnimTrack track;
    track.frame_id = 1;
    track.name = "cube";
    // Equal keys at both ends keep the pose constant for the whole motion: no offset, no rotation,
    // scale one.
    for (float time : {0.0f, end}) {
      track.positions.push_back({time, 0, 0, 0});
      track.rotations.push_back({time, 0, 0, 0, 1});
      track.scales.push_back({time, 1, 1, 1});
    }
    animation.units.push_back({names[m], 0.0f, end, {track}});
  }
  const vyrwriters::Bytes bytes = vyrwriters::WriteVan(animation);
  return std::string(bytes.begin(), bytes.end());
}

std::string SparkMesh() {
  modelwriter::Model model;
  model.name = "qube_spark";
  model.flags = kColouredVertices;
  modelwriter::Resource paint;
  paint.name = "spark";
  // The same yellow as the vertex colour below: 0xE6 / 255 is about 0.9 and 0x4C / 255 about 0.3.
  paint.material.diffuse[0] = 1.0f, paint.material.diffuse[1] = 0.9f, paint.material.diffuse[2] = 0.3f;
  model.resources = {paint};
  modelwriter::Frame spark;
  spark.name = "qube_spark";
  spark.id = 1;
  const float lo[3] = {-0.9f, -0.1f, -1.0f}, hi[3] = {0.9f, 0.1f, 0.2f};
  spark.vertices = BoxFaces(lo, hi, 0xFFFFE64Cu, kVertexSize);
  SetBounds(spark, lo, hi);
  model.frames = {spark};
  return modelwriter::WriteVmh(model);
}

}  // namespace

uint32_t CubeKindColour(int kind) {
  // Indexed by kind, so the unused kind 4 still needs its entry to keep the later colours in
  // place.
  static const uint32_t colours[kCubeKinds] = {0xFFE8D8A0u, 0xFFE0B060u, 0xFFD07840u, 0xFF70C0F0u,
                                               0xFF808080u, 0xFFE04040u, 0xFF60D060u, 0xFFB070E0u,
                                               0xFFB0F0FFu, 0xFFF0A0D0u, 0xFFF0E040u};
  return kind >= 0 && kind < kCubeKinds ? colours[kind] : 0xFFFFFFFFu;
}

std::vector<std::string> CubeTextureNames(int kind) {
  std::vector<std::string> names;
  auto numbered = [&](const char* prefix, int count) {
    // Numbers start at 1 behind a literal zero, as in "CUBE_D01.jpg", so a count above 9 would
    // give three digits.
    for (int i = 1; i <= count; ++i) names.push_back(prefix + Numbered("0%d.jpg", i));
  };
  switch (kind) {
    case 0:
    case 1:
    case 2:
      names = {"CUBE_A.jpg", "CUBE_B.jpg"};
      for (int i = 1; i <= 8; ++i) names.push_back(Numbered("CUBE_C0%d.jpg", i));
      break;
    case 3:
      numbered("CUBE_D", 5);
      break;
    case 5:
      numbered("CUBE_F", 4);
      break;
    case 6:
      numbered("CUBE_G", 8);
      break;
    case 7:
      numbered("CUBE_H", 8);
      break;
    case 8:
      numbered("CUBE_I", 4);
      break;
    case 9:
      numbered("CUBE_J", 5);
      break;
    case 10:
      numbered("CUBE_K", 1);
      break;
    // The unused kind and numbers out of range get an empty list.
    default:
      break;
  }
  return names;
}

void WriteCubeArchives(const std::string& folder) {
  std::vector<ZgaNode> textures, meshes;
  for (int kind = 0; kind < kCubeKinds; ++kind) {
    if (kind == kUnusedKind) continue;
    meshes.push_back(ZgaFile(Numbered("cube%02d.vmh", kind), CubeMesh(kind)));
    meshes.push_back(ZgaFile(Numbered("cube%02d.van", kind), CubeMotions(kind)));
    // The three plain kinds share their textures.
    if (kind == 1 || kind == 2) continue;
    const std::vector<std::string> names = CubeTextureNames(kind);
    // The painted number is the place in the list, not the one in the name: CUBE_C01.jpg comes
    // third and shows 3.
    for (size_t i = 0; i < names.size(); ++i) textures.push_back(ZgaFile(names[i], CubeTexture(kind, int(i) + 1)));
  }
  // The cube a disguised character hides in, with its one texture.
  meshes.push_back(ZgaFile("CUBE_A.jpg", imagegen::WriteJpeg(imagegen::Pixels(8, 8, CubeKindColour(0)))));
  std::vector<ZgaNode> roots = textures;
  roots.push_back(ZgaDirectory("Meshs", {ZgaFile("cube_mesh.vmh", CubeMesh(0)), ZgaDirectory("Cube", std::move(meshes))}));
  fxwriters::WriteDataArchive(folder, "Meshs/Cube/cube_motion.zga", roots);
  fxwriters::WriteDataArchive(folder, "Effects/qube_spark.zga",
                              {ZgaDirectory("Effects", {ZgaFile("qube_spark.vmh", SparkMesh())})});
}
