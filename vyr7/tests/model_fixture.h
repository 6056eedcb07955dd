// Models made by the project's model writer, loaded through the engine, with the log
// and the tracked memory watched.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "log_capture.h"
#include "modelwriter.h"
#include "vyr.h"

namespace modeltest {

using modelwriter::Frame;
using modelwriter::Model;
using modelwriter::Resource;

// Describes frames and resources as records for the model writer, and loads finished model bytes
// through the engine. The frame builders start from MakeFrame, which sets the name, the frame's
// own id and its parent's, and then add what their kind needs; a mesh keeps the type a new Frame
// starts with. Both loaders give the same model type, so the lookup by name works on either
// result.
inline Frame MakeFrame(const std::string& name, uint32_t id, uint32_t parent_id) {
  Frame frame;
  frame.name = name;
  frame.id = id;
  frame.parent_id = parent_id;
  return frame;
}

inline Frame Helper(const std::string& name, uint32_t id, uint32_t parent_id) {
  Frame frame = MakeFrame(name, id, parent_id);
  frame.type = 1;
  return frame;
}

inline Frame Bone(const std::string& name, uint32_t id, uint32_t parent_id, int32_t index) {
  Frame frame = MakeFrame(name, id, parent_id);
  frame.bone_index = index;
  frame.type = 2;
  return frame;
}

// A mesh frame of one square from (x0, y0) to (x1, y1) at depth z.
inline Frame Mesh(const std::string& name, uint32_t id, uint32_t parent_id, uint32_t vertex_size, float x0, float y0,
                  float x1, float y1, float z = 0.0f, uint32_t colour = 0xffffffffu) {
  Frame frame = MakeFrame(name, id, parent_id);
  frame.vertices = modelwriter::Square(vertex_size, x0, y0, x1, y1, z, colour);
  // Both z bounds are z because the square is flat. The corners are not sorted, so pass x0 <= x1
  // and y0 <= y1.
  frame.box_minimum[0] = x0, frame.box_minimum[1] = y0, frame.box_minimum[2] = z;
  frame.box_maximum[0] = x1, frame.box_maximum[1] = y1, frame.box_maximum[2] = z;
  return frame;
}

inline Resource MakeResource(const std::string& name) {
  Resource resource;
  resource.name = name;
  return resource;
}

// Gives null when the engine refuses the bytes, so check the result before using the model.
inline __VYRVMHMODEL* LoadVmh(const std::string& bytes, DWORD flags = 0) {
  void* model = nullptr;
  if (!VYRCreateVMH(&model, bytes.data(), static_cast<DWORD>(bytes.size()), flags)) return nullptr;
  return static_cast<__VYRVMHMODEL*>(model);
}

inline __VYRVMHMODEL* LoadVmx(const std::string& bytes, DWORD flags = 0) {
  void* model = nullptr;
  if (!VYRCreateVMX(&model, bytes.data(), static_cast<DWORD>(bytes.size()), flags)) return nullptr;
  return static_cast<__VYRVMHMODEL*>(model);
}

inline __VYRVMHFRAME* FrameNamed(__VYRVMHMODEL* model, const char* name) {
  return VYR_vmh_FindFrame(model->frames, model->frame_count, name, &VYR_vmh_cbx_FindName);
}

// The offset sits in the fourth row, for row vectors: the point (0, 0, 0, 1) maps to (x, y, z, 1).
inline __KZMATRIX TranslationMatrix(float x, float y, float z) {
  __KZMATRIX m{};
  m._11 = m._22 = m._33 = m._44 = 1.0f;
  m._41 = x, m._42 = y, m._43 = z;
  return m;
}

// Compares the offset alone; rotation and scale go unchecked.
inline void ExpectTranslation(const __KZMATRIX& m, float x, float y, float z) {
  EXPECT_FLOAT_EQ(m._41, x);
  EXPECT_FLOAT_EQ(m._42, y);
  EXPECT_FLOAT_EQ(m._43, z);
}

}  // namespace modeltest
