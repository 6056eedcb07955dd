// Writers of VMH and VMX model files: meshes with frames, bones, blend weights,
// materials and texture names, plus switches that break a file in a chosen way. The
// writer writes what the description says, checked or not, so tests can describe
// broken models as easily as sound ones.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace modelwriter {

struct Material {
  float diffuse[4] = {1, 1, 1, 1};
  float ambient[4] = {1, 1, 1, 1};
  float specular[4] = {0, 0, 0, 1};
  float emissive[4] = {0, 0, 0, 1};
  float power = 0;
};

struct Stage {
  uint8_t index = 0;  // 0 Diffuse .. 5 Opacity
  std::string file;   // written as is, without a terminator
};

struct Resource {
  std::string name;
  uint32_t value = 0;
  Material material;
  std::vector<Stage> stages;
};

struct Blend {
  float weights[4] = {1, 0, 0, 0};
  uint8_t indices[4] = {0, 0, 0, 0};
};

// Row-major, translation in the last row.
using Matrix = std::vector<float>;
Matrix Identity();
Matrix Translation(float x, float y, float z);

struct Frame {
  std::string name;
  uint32_t id = 0;
  uint32_t parent_id = 0;
  int32_t bone_index = -1;  // -1: not a bone
  uint32_t type = 0;        // VMH: 1 marks a helper
  uint32_t hidden = 0;
  uint32_t resource = 0;
  Matrix local = Identity();
  Matrix second = Identity();
  Matrix bone_offset = Identity();
  float rest_position[3] = {0, 0, 0};
  float rest_rotation[4] = {0, 0, 0, 1};
  float rest_scale[3] = {1, 1, 1};
  float box_minimum[3] = {-1, -1, -1};
  float box_maximum[3] = {1, 1, 1};
  float sphere_centre[3] = {0, 0, 0};
  float sphere_radius = 1.7320508f;
  // The first of the three floats after the sphere centre: the frame's height value (a
  // map ground's height, a collision frame's top above its position).
  float height = 0;
  // Raw vertex bytes (the model's vertex size each); written after the name of a
  // mesh frame, and of helpers and bones only when `geometry_anyway` is set.
  std::string vertices;
  std::vector<Blend> blends;  // non-empty: the frame is skinned
  bool geometry_anyway = false;
  // Counts written in place of the ones the vertices give.
  std::optional<uint32_t> vertex_count;
  std::optional<uint32_t> triangle_count;
};

// An empty frame under `parent` standing at x, y, z: the points maps and figures place
// things by.
Frame PointFrame(const std::string& name, uint32_t id, uint32_t parent, float x, float y, float z);

struct Model {
  std::string name = "model";
  uint16_t flags = 0;  // VMH: vertex size bits; VMX: 0xffff for no blend weights
  uint32_t bone_count = 1;
  std::vector<Resource> resources;
  std::vector<Frame> frames;
};

// Ways to break a file that a description cannot express.
struct Breakage {
  std::optional<uint32_t> resource_count;
  std::optional<uint32_t> frame_count;
  std::optional<uint32_t> bone_count;
  std::optional<uint32_t> signature;
  std::optional<uint16_t> version;
  std::optional<char> third_magic_byte;
  uint8_t fourth_byte = 0;
  // VMH: a zero stored after every name and texture file name (counted in its length).
  bool store_terminators = false;
  // VMX: the frame count table, in place of the one the frames give.
  std::optional<std::vector<uint32_t>> list_counts;
  // The file cut to this many bytes.
  std::optional<size_t> truncate;
};

// Vertex size of VMH file flags.
uint32_t VmhVertexSize(uint16_t flags);

std::string WriteVmh(const Model& model, const Breakage& breakage = {});
std::string WriteVmx(const Model& model, const Breakage& breakage = {});

// A vertex of position, normal, optional diffuse colour (36-byte vertices) and
// texture coordinates, padded with zeros to `size` bytes.
std::string Vertex(uint32_t size, const float position[3], const float normal[3], uint32_t colour, float u, float v);
// Two triangles of a square in the plane z = `z`, from (x0, y0) to (x1, y1), facing -z.
std::string Square(uint32_t vertex_size, float x0, float y0, float x1, float y1, float z, uint32_t colour);

// A sample model: `vertex_count` vertices (rounded down to whole triangles) in one mesh
// frame under a root, with `bones` bones and blend weights when `skinned`.
Model SampleModel(uint32_t vertex_count, uint32_t vertex_size, bool skinned, uint32_t bones);

}  // namespace modelwriter
