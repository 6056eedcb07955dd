#include "gamemodels.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "fxwriters.h"

namespace {

struct Corner {
  float x, y, z;
};

// Two triangles of a face given by its corners as seen from outside: top left, top
// right, bottom left, bottom right; clockwise, so the face points out.
std::string Face(const Corner& tl, const Corner& tr, const Corner& bl, const Corner& br, const float normal[3],
                 uint32_t colour, uint32_t vertex_size) {
  struct Textured {
    Corner c;
    float u, v;
  };
  const Textured order[6] = {{tl, 0, 0}, {tr, 1, 0}, {bl, 0, 1}, {bl, 0, 1}, {tr, 1, 0}, {br, 1, 1}};
  std::string out;
  for (const Textured& t : order) {
    const float p[3] = {t.c.x, t.c.y, t.c.z};
    out += modelwriter::Vertex(vertex_size, p, normal, colour, t.u, t.v);
  }
  return out;
}

}  // namespace

std::string TopFace(const float lo[3], const float hi[3], uint32_t colour, uint32_t vertex_size) {
  const float ax = lo[0], az = lo[2], bx = hi[0], by = hi[1], bz = hi[2];
  const float top[3] = {0, 1, 0};
  return Face({ax, by, bz}, {bx, by, bz}, {ax, by, az}, {bx, by, az}, top, colour, vertex_size);
}

std::string BoxFaces(const float lo[3], const float hi[3], uint32_t colour, uint32_t vertex_size, bool with_top) {
  const float ax = lo[0], ay = lo[1], az = lo[2], bx = hi[0], by = hi[1], bz = hi[2];
  const float front[3] = {0, 0, -1}, back[3] = {0, 0, 1}, left[3] = {-1, 0, 0};
  const float right[3] = {1, 0, 0}, bottom[3] = {0, -1, 0};
  return Face({ax, by, az}, {bx, by, az}, {ax, ay, az}, {bx, ay, az}, front, colour, vertex_size) +
         Face({bx, by, bz}, {ax, by, bz}, {bx, ay, bz}, {ax, ay, bz}, back, colour, vertex_size) +
         Face({ax, by, bz}, {ax, by, az}, {ax, ay, bz}, {ax, ay, az}, left, colour, vertex_size) +
         Face({bx, by, az}, {bx, by, bz}, {bx, ay, az}, {bx, ay, bz}, right, colour, vertex_size) +
         (with_top ? TopFace(lo, hi, colour, vertex_size) : std::string()) +
         Face({ax, ay, az}, {bx, ay, az}, {ax, ay, bz}, {bx, ay, bz}, bottom, colour, vertex_size);
}

void SetBounds(modelwriter::Frame& frame, const float lo[3], const float hi[3]) {
  float radius_squared = 0.0f;
  for (int i = 0; i < 3; ++i) {
    frame.box_minimum[i] = lo[i];
    frame.box_maximum[i] = hi[i];
    frame.sphere_centre[i] = (lo[i] + hi[i]) / 2.0f;
    radius_squared += (hi[i] - lo[i]) * (hi[i] - lo[i]) / 4.0f;
  }
  frame.sphere_radius = std::sqrt(radius_squared);
}

namespace {

modelwriter::Frame MeshFrame(const std::string& name, uint32_t id, const float lo[3], const float hi[3],
                             uint32_t colour) {
  modelwriter::Frame frame;
  frame.name = name;
  frame.id = id;
  frame.parent_id = 1;
  frame.vertices = BoxFaces(lo, hi, colour, 32);
  SetBounds(frame, lo, hi);
  return frame;
}

}  // namespace

modelwriter::Model BoxModel() {
  modelwriter::Model model;
  model.name = "Box";
  model.flags = 0;  // 32-byte vertices
  modelwriter::Resource paint;
  paint.name = "Box_Paint";
  paint.material.diffuse[0] = 0.85f, paint.material.diffuse[1] = 0.55f, paint.material.diffuse[2] = 0.2f;
  model.resources = {paint};

  modelwriter::Frame root;
  root.name = "Box_Root";
  root.id = 1;
  root.type = 1;
  const float all_lo[3] = {-1, -1, -1}, all_hi[3] = {1, 1.5f, 1};
  SetBounds(root, all_lo, all_hi);

  const float body_lo[3] = {-1, -1, -1}, body_hi[3] = {1, 1, 1};
  const float lid_lo[3] = {-1, 1, -1}, lid_hi[3] = {1, 1.5f, 1};
  model.frames = {root, MeshFrame("Box_Body", 2, body_lo, body_hi, 0xFFD98C33u),
                  MeshFrame("Box_Lid", 3, lid_lo, lid_hi, 0xFF8C5A21u)};
  return model;
}

void WriteGameModels(const std::string& folder) {
  fxwriters::WriteDataFile(folder, "Meshs/Test/Box.vmh", modelwriter::WriteVmh(BoxModel()));
}
