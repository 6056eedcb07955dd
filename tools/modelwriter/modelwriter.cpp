#include "modelwriter.h"

#include <cstring>

namespace modelwriter {

namespace {

constexpr uint32_t kVmhSignature = 0x760820ffu;
constexpr uint16_t kVmhVersion = 0x2503;
constexpr uint32_t kVmxSignature = 0x760711ffu;
constexpr uint16_t kVmxVersion = 0x110;
constexpr uint32_t kVmxVertexSize = 36;
constexpr uint32_t kSkinMarker = 0xeeeeeeeeu;

class Out {
 public:
  void Bytes(const void* data, size_t size) { text_.append(static_cast<const char*>(data), size); }
  template <typename T>
  void Put(T value) {
    Bytes(&value, sizeof value);
  }
  void Floats(const float* values, size_t count) { Bytes(values, count * sizeof(float)); }
  void Zeros(size_t count) { text_.append(count, '\0'); }
  // A name in a fixed field, cut to fit (a name of the full width has no terminator).
  void Field(const std::string& name, size_t width) {
    const size_t used = name.size() < width ? name.size() : width;
    Bytes(name.data(), used);
    Zeros(width - used);
  }
  std::string& Text() { return text_; }

 private:
  std::string text_;
};

// The two 4-bit halves of every byte exchanged, as VMH stores names.
std::string Swapped(const std::string& name) {
  std::string out = name;
  for (char& c : out) {
    const auto b = static_cast<uint8_t>(c);
    c = static_cast<char>(static_cast<uint8_t>((b << 4) | (b >> 4)));
  }
  return out;
}

void VmhName(Out& out, const std::string& name, bool terminator) {
  std::string stored = Swapped(name);
  if (terminator) stored.push_back('\0');
  out.Put<uint16_t>(static_cast<uint16_t>(stored.size()));
  out.Bytes(stored.data(), stored.size());
}

void Stages(Out& out, const Resource& resource, bool terminators) {
  for (const Stage& stage : resource.stages) {
    std::string file = stage.file;
    if (terminators) file.push_back('\0');
    out.Put<uint8_t>(stage.index);
    out.Put<uint16_t>(static_cast<uint16_t>(file.size()));
    out.Bytes(file.data(), file.size());
  }
}

void Materials(Out& out, const Material& m) {
  out.Floats(m.diffuse, 4);
  out.Floats(m.ambient, 4);
  out.Floats(m.specular, 4);
  out.Floats(m.emissive, 4);
  out.Put(m.power);
}

uint32_t VertexCount(const Frame& frame, uint32_t vertex_size) {
  return frame.vertex_count ? *frame.vertex_count : static_cast<uint32_t>(frame.vertices.size() / vertex_size);
}

uint32_t TriangleCount(const Frame& frame, uint32_t vertex_size) {
  return frame.triangle_count ? *frame.triangle_count : VertexCount(frame, vertex_size) / 3;
}

void Matrices(Out& out, const Frame& frame) {
  for (const Matrix* m : {&frame.local, &frame.second, &frame.bone_offset}) out.Floats(m->data(), 16);
}

void RestPose(Out& out, const Frame& frame) {
  out.Floats(frame.rest_position, 3);
  out.Floats(frame.rest_rotation, 4);
  out.Floats(frame.rest_scale, 3);
}

void Bounds(Out& out, const Frame& frame) {
  out.Floats(frame.box_minimum, 3);
  out.Floats(frame.box_maximum, 3);
  out.Floats(frame.sphere_centre, 3);
  out.Put(frame.height);
  out.Zeros(8);
}

void VmhFrame(Out& out, const Frame& frame, uint32_t vertex_size, bool terminators) {
  const bool mesh = frame.bone_index == -1 && frame.type != 1;
  out.Put(frame.id);
  out.Put(frame.parent_id);
  out.Put(frame.bone_index);
  out.Put(frame.type);
  out.Put<uint32_t>(frame.blends.empty() ? 0 : 1);
  out.Put(frame.hidden);
  out.Put(frame.resource);
  out.Put(TriangleCount(frame, vertex_size));
  out.Put(VertexCount(frame, vertex_size));
  Matrices(out, frame);
  RestPose(out, frame);
  Bounds(out, frame);
  out.Put(frame.sphere_radius);
  out.Zeros(8);
  VmhName(out, frame.name, terminators);
  if (!mesh && !frame.geometry_anyway) return;
  out.Bytes(frame.vertices.data(), frame.vertices.size());
  for (const Blend& blend : frame.blends) {
    out.Floats(blend.weights, 4);
    out.Bytes(blend.indices, 4);
  }
}

void VmxFrame(Out& out, const Frame& frame, uint32_t bone_count) {
  out.Field(frame.name, 64);
  out.Put(frame.id);
  out.Put(frame.parent_id);
  out.Put(frame.bone_index);
  out.Put<uint32_t>(0);
  out.Put(frame.resource);
  out.Put(TriangleCount(frame, kVmxVertexSize));
  out.Put(VertexCount(frame, kVmxVertexSize));
  Bounds(out, frame);
  out.Put(frame.sphere_radius);
  Matrices(out, frame);
  RestPose(out, frame);
  out.Put<uint32_t>(frame.blends.empty() ? 0 : kSkinMarker);
  if (frame.bone_index != -1 && !frame.geometry_anyway) return;
  out.Bytes(frame.vertices.data(), frame.vertices.size());
  if (frame.blends.empty()) return;
  for (uint32_t b = 0; b < bone_count; ++b) out.Floats(Identity().data(), 16);
  for (const Blend& blend : frame.blends) {
    out.Zeros(24);
    out.Floats(blend.weights, 4);
    out.Bytes(blend.indices, 4);
  }
}

std::string Finish(Out& out, const Breakage& breakage) {
  std::string& text = out.Text();
  if (breakage.truncate && *breakage.truncate < text.size()) text.resize(*breakage.truncate);
  return text;
}

}  // namespace

Matrix Identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

Matrix Translation(float x, float y, float z) {
  Matrix m = Identity();
  m[12] = x, m[13] = y, m[14] = z;
  return m;
}

Frame PointFrame(const std::string& name, uint32_t id, uint32_t parent, float x, float y, float z) {
  Frame frame;
  frame.name = name;
  frame.id = id;
  frame.parent_id = parent;
  frame.type = 1;
  frame.local = Translation(x, y, z);
  frame.rest_position[0] = x, frame.rest_position[1] = y, frame.rest_position[2] = z;
  return frame;
}

uint32_t VmhVertexSize(uint16_t flags) {
  return ((flags & 1) ? 36 : 32) + ((flags & 2) ? 12 : 0) + ((flags & 4) ? 12 : 0);
}

std::string WriteVmh(const Model& model, const Breakage& breakage) {
  Out out;
  const char magic[3] = {'V', 'M', breakage.third_magic_byte.value_or('H')};
  out.Bytes(magic, 3);
  out.Put(breakage.fourth_byte);
  out.Put(breakage.signature.value_or(kVmhSignature));
  out.Put(breakage.version.value_or(kVmhVersion));
  out.Put(model.flags);
  out.Put(breakage.resource_count.value_or(static_cast<uint32_t>(model.resources.size())));
  out.Put(breakage.frame_count.value_or(static_cast<uint32_t>(model.frames.size())));
  out.Put(breakage.bone_count.value_or(model.bone_count));
  out.Put<uint32_t>(0);
  VmhName(out, model.name, breakage.store_terminators);
  for (const Resource& resource : model.resources) {
    out.Put(resource.value);
    Materials(out, resource.material);
    out.Put(static_cast<uint32_t>(resource.stages.size()));
    VmhName(out, resource.name, breakage.store_terminators);
    Stages(out, resource, breakage.store_terminators);
  }
  const uint32_t vertex_size = VmhVertexSize(model.flags);
  for (const Frame& frame : model.frames) VmhFrame(out, frame, vertex_size, breakage.store_terminators);
  return Finish(out, breakage);
}

std::string WriteVmx(const Model& model, const Breakage& breakage) {
  Out out;
  const char magic[3] = {'V', 'M', breakage.third_magic_byte.value_or('X')};
  out.Bytes(magic, 3);
  out.Put(breakage.fourth_byte);
  out.Put(breakage.signature.value_or(kVmxSignature));
  out.Put(breakage.version.value_or(kVmxVersion));
  out.Put(model.flags);
  out.Field(model.name, 64);
  out.Put(breakage.resource_count.value_or(static_cast<uint32_t>(model.resources.size())));
  out.Put(breakage.frame_count.value_or(static_cast<uint32_t>(model.frames.size())));
  out.Put(breakage.bone_count.value_or(model.bone_count));
  out.Put<uint32_t>(0);
  std::vector<uint32_t> counts(model.resources.size(), 0);
  for (const Frame& frame : model.frames)
    if (frame.bone_index == -1 && frame.resource < counts.size()) ++counts[frame.resource];
  for (uint32_t count : breakage.list_counts.value_or(counts)) out.Put(count);
  for (const Resource& resource : model.resources) {
    out.Field(resource.name, 64);
    out.Put(resource.value);
    Materials(out, resource.material);
    out.Put(static_cast<uint32_t>(resource.stages.size()));
    Stages(out, resource, false);
  }
  for (const Frame& frame : model.frames) VmxFrame(out, frame, breakage.bone_count.value_or(model.bone_count));
  return Finish(out, breakage);
}

std::string Vertex(uint32_t size, const float position[3], const float normal[3], uint32_t colour, float u, float v) {
  Out out;
  out.Floats(position, 3);
  out.Floats(normal, 3);
  if (size != 32 && size != 44 && size != 56) out.Put(colour);
  const float uv[2] = {u, v};
  out.Floats(uv, 2);
  out.Zeros(size - out.Text().size());
  return out.Text();
}

std::string Square(uint32_t vertex_size, float x0, float y0, float x1, float y1, float z, uint32_t colour) {
  const float normal[3] = {0, 0, -1};
  const float corners[6][2] = {{x0, y1}, {x1, y1}, {x0, y0}, {x0, y0}, {x1, y1}, {x1, y0}};
  std::string out;
  for (const auto& c : corners) {
    const float p[3] = {c[0], c[1], z};
    out += Vertex(vertex_size, p, normal, colour, c[0] == x0 ? 0.0f : 1.0f, c[1] == y1 ? 0.0f : 1.0f);
  }
  return out;
}

Model SampleModel(uint32_t vertex_count, uint32_t vertex_size, bool skinned, uint32_t bones) {
  Model model;
  model.name = "sample";
  model.flags = vertex_size == 36 ? 1 : 0;
  model.bone_count = bones + 1;
  Resource resource;
  resource.name = "material";
  resource.stages.push_back({0, "sample.png"});
  model.resources.push_back(resource);
  Frame root;
  root.name = "root";
  root.type = 1;
  model.frames.push_back(root);
  Frame mesh;
  mesh.name = "mesh";
  mesh.id = 1;
  const uint32_t triangles = vertex_count / 3;
  for (uint32_t t = 0; t < triangles; ++t) {
    const float x = static_cast<float>(t % 100), y = static_cast<float>(t / 100);
    const float normal[3] = {0, 0, -1};
    const float corners[3][3] = {{x, y, 0}, {x + 1, y, 0}, {x, y + 1, 0}};
    for (const auto& p : corners) mesh.vertices += Vertex(vertex_size, p, normal, 0xffffffffu, p[0], p[1]);
    if (skinned)
      for (int k = 0; k < 3; ++k) mesh.blends.push_back({{1, 0, 0, 0}, {static_cast<uint8_t>(1 + t % bones), 0, 0, 0}});
  }
  model.frames.push_back(mesh);
  // Slot 0 never deforms: its bone stands first and the weights use the others.
  for (uint32_t b = 0; b <= bones; ++b) {
    Frame bone;
    bone.name = "bone" + std::to_string(b);
    bone.id = 2 + b;
    bone.bone_index = static_cast<int32_t>(b);
    bone.type = 2;
    model.frames.push_back(bone);
  }
  return model;
}

}  // namespace modelwriter
