#include "fxwriters.h"

#include <cstdio>

#include "imagegen.h"

namespace fxwriters {

namespace {

constexpr uint32_t kVertexSize = 32;  // position, normal, texture coordinates
constexpr uint32_t kWhite = 0xFFFFFFFFu;

std::string Number(float value) {
  char text[32];
  snprintf(text, sizeof text, "%g", value);
  return text;
}

modelwriter::Model UnitSquare(const std::string& name, std::string vertices, bool lying) {
  modelwriter::Model model;
  model.name = name;
  modelwriter::Resource paint;
  paint.name = name + "_Paint";
  paint.stages.push_back({0, kSolidTextureName});
  model.resources = {paint};
  modelwriter::Frame frame;
  frame.name = name;
  frame.id = 1;
  frame.vertices = std::move(vertices);
  const float lo[3] = {-0.5f, lying ? 0.0f : -0.5f, lying ? -0.5f : 0.0f};
  const float hi[3] = {0.5f, lying ? 0.0f : 0.5f, lying ? 0.5f : 0.0f};
  for (int i = 0; i < 3; ++i) {
    frame.box_minimum[i] = lo[i];
    frame.box_maximum[i] = hi[i];
    frame.sphere_centre[i] = 0.0f;
  }
  frame.sphere_radius = 0.70710678f;
  model.frames = {frame};
  return model;
}

}  // namespace

const char kSolidTextureName[] = "fx_white.png";

std::string WriteVxt(const VxtScript& script) {
  std::string text;
  for (const std::string& frame : script.frames) text += "FILE=" + frame + "\r\n";
  text += "FPS=" + Number(script.fps) + "\r\n";
  return text;
}

std::string WriteVfx(const VfxText& vfx) {
  std::string text;
  if (!vfx.comment.empty()) text += "# " + vfx.comment + "\r\n";
  text += "LIFE = " + Number(vfx.life) + "\r\n";
  if (vfx.with_alpha) text += "ALPHA = " + std::to_string(vfx.alpha) + "\r\n";
  if (!vfx.mesh_file.empty()) text += "VMHFILE = " + vfx.mesh_file + "\r\n";
  if (!vfx.texture_file.empty()) text += "VXTFILE = " + vfx.texture_file + "\r\n";
  if (vfx.start_time != 0.0f) text += "START_TIME = " + Number(vfx.start_time) + "\r\n";
  if (vfx.pos_x != 0.0f) text += "POS_X = " + Number(vfx.pos_x) + "\r\n";
  if (vfx.pos_y != 0.0f) text += "POS_Y = " + Number(vfx.pos_y) + "\r\n";
  text += "BASE_SCALE = " + Number(vfx.base_scale) + "\r\n";
  for (const VfxActionText& action : vfx.actions) {
    text += "\r\nACTION_TYPE = " + action.type + "\r\n";
    text += "ACTION_VALUE = " + Number(action.value) + "\r\n";
    text += "ACTION_START = " + Number(action.start) + "\r\n";
    text += "ACTION_LIFE = " + Number(action.life) + "\r\n";
  }
  return text;
}

std::string SolidTexture() { return imagegen::WritePng(imagegen::Pixels(8, 8, kWhite)); }

modelwriter::Model UnitPlane() {
  return UnitSquare("Ef_plane", modelwriter::Square(kVertexSize, -0.5f, -0.5f, 0.5f, 0.5f, 0.0f, kWhite), false);
}

modelwriter::Model NamedPlane(const std::string& name, const std::string& texture) {
  modelwriter::Model model = UnitPlane();
  model.name = name;
  model.frames[0].name = name;
  model.resources[0].name = name + "_Paint";
  model.resources[0].stages[0].file = texture;
  return model;
}

modelwriter::Model UnitQuad() {
  // The plane's corners laid down (y becomes z), which keeps their turning order as
  // seen from above.
  const float up[3] = {0, 1, 0};
  const float corners[6][2] = {{-0.5f, 0.5f},  {0.5f, 0.5f}, {-0.5f, -0.5f},
                               {-0.5f, -0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}};
  std::string vertices;
  for (const auto& c : corners) {
    const float p[3] = {c[0], 0.0f, c[1]};
    vertices += modelwriter::Vertex(kVertexSize, p, up, kWhite, c[0] < 0 ? 0.0f : 1.0f, c[1] > 0 ? 0.0f : 1.0f);
  }
  return UnitSquare("Ef_quad", vertices, true);
}

}  // namespace fxwriters
