// Model frames: rest state, matrix updates through the hierarchy, visibility against
// a frustum, lookups, and the point tests against frame boxes and triangles.
#include <cmath>
#include <cstring>

#include "vyrmathinternal.h"
#include "vyrvmhinternal.h"

namespace {

// The float nearest one third.
constexpr float kOneThird = 0.333333343f;
// How far outside a box face a point may lie and still count as inside.
constexpr float kFaceSlack = 0.001f;

__KZVECTOR TransformPoint(const __KZVECTOR& p, const __KZMATRIX& m) {
  return {p.x * m._11 + p.y * m._21 + p.z * m._31 + m._41, p.x * m._12 + p.y * m._22 + p.z * m._32 + m._42,
          p.x * m._13 + p.y * m._23 + p.z * m._33 + m._43};
}

__KZVECTOR Subtract(const __KZVECTOR& a, const __KZVECTOR& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
__KZVECTOR Cross(const __KZVECTOR& a, const __KZVECTOR& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(const __KZVECTOR& a, const __KZVECTOR& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

bool SameBits(const __KZMATRIX& a, const __KZMATRIX& b) { return memcmp(&a, &b, sizeof a) == 0; }

// Starts an update pass; a new node stamp whenever the node's world matrix differs from
// the one the frames saw.
void BeginPass(__VYRVMHMODEL* model) {
  ++model->update_pass;
  if (model->node_stamp != 0 && SameBits(model->depict.world, model->updated_node_world)) return;
  model->updated_node_world = model->depict.world;
  if (++model->node_stamp == 0) model->node_stamp = 1;
}

// A parent frame of the same model comes earlier in the pass: its matrix is unchanged
// when the pass left it as it was, with no need to read it.
bool ParentUnchanged(const __VYRVMHMODEL* model, const __VYRVMHFRAME* frame, const __KZMATRIX* parent) {
  if (parent != frame->updated_parent_source) return false;
  const __VYRVMHFRAME* parent_frame = frame->parent;
  if (parent_frame != nullptr && parent == &parent_frame->world && parent_frame >= model->frames &&
      parent_frame < frame)
    return parent_frame->recomputed_pass != model->update_pass;
  return SameBits(*parent, frame->updated_parent);
}

// Whether the frame's matrices were computed from exactly these inputs.
bool InputsUnchanged(const __VYRVMHMODEL* model, const __VYRVMHFRAME* frame, const __KZMATRIX* parent) {
  if (frame->updated_node_stamp != model->node_stamp || !SameBits(frame->local, frame->updated_local)) return false;
  if (!ParentUnchanged(model, frame, parent)) return false;
  return frame->palette_tm == nullptr || SameBits(*frame->palette_tm, frame->updated_palette);
}

void KeepInputs(const __VYRVMHMODEL* model, __VYRVMHFRAME* frame, const __KZMATRIX* parent) {
  frame->updated_local = frame->local;
  frame->updated_parent = *parent;
  frame->updated_parent_source = parent;
  if (frame->palette_tm != nullptr) frame->updated_palette = *frame->palette_tm;
  frame->updated_node_stamp = model->node_stamp;
  frame->recomputed_pass = model->update_pass;
}

void UpdateFrame(__VYRVMHMODEL* model, __VYRVMHFRAME* frame) {
  const __KZMATRIX* parent = frame->parent_matrix != nullptr ? frame->parent_matrix : vyr::RootParentMatrix();
  if (InputsUnchanged(model, frame, parent)) return;
  KeepInputs(model, frame, parent);
  __KZMATRIX m = frame->local;
  if (frame->palette_tm != nullptr) vyr::Multiply(&m, &frame->local, frame->palette_tm);
  vyr::Multiply(&frame->world, &m, parent);
  if (frame->bone_index != -1) vyr::Multiply(&frame->skin, &frame->bone_offset, &frame->world);
  if (frame->skinned)
    frame->draw = model->depict.world;
  else
    vyr::Multiply(&frame->draw, &frame->world, &model->depict.world);
}

bool SpherePasses(__VYRVMHMODEL* model, VYRIFRUSTUM* frustum, const __VYRVMHFRAME* frame) {
  const __KZMATRIX& local = model->depict.local;
  const float radius = frame->sphere_radius * (local._11 + local._22 + local._33) * kOneThird;
  const __KZVECTOR centre = {frame->draw._41, frame->draw._42, frame->draw._43};
  return VYRFrustumIntersection(frustum, &centre, radius) != 0;
}

DWORD UpdateBlended(__VYRVMHMODEL* model, VYRIFRUSTUM* frustum) {
  for (DWORD i = 1; i < model->frame_count; ++i) UpdateFrame(model, &model->frames[i]);
  // Skinned vertices follow the bones, so any bone in view shows them.
  DWORD bone_visible = 0;
  for (const __VYRVMHFRAME* bone = model->first_bone; bone != nullptr && !bone_visible; bone = bone->next)
    bone_visible = SpherePasses(model, frustum, bone) ? 1 : 0;
  DWORD visible = 0;
  for (DWORD list = 0; list < model->resource_count; ++list) {
    for (__VYRVMHFRAME* frame = model->list_heads[list]; frame != nullptr; frame = frame->next) {
      frame->visible = frame->skinned ? bone_visible : (SpherePasses(model, frustum, frame) ? 1 : 0);
      visible += frame->visible;
    }
  }
  return visible;
}

DWORD UpdateRigid(__VYRVMHMODEL* model, VYRIFRUSTUM* frustum) {
  DWORD visible = 0;
  for (DWORD i = 0; i < model->frame_count; ++i) {
    __VYRVMHFRAME* frame = &model->frames[i];
    UpdateFrame(model, frame);
    if (frame->type != VYR_VMH_FRAME_MESH) continue;
    frame->visible = SpherePasses(model, frustum, frame) ? 1 : 0;
    visible += frame->visible;
  }
  return visible;
}

// Places the frame's box with its draw matrix: the faces the point test compares with.
void PlaceBox(__VYRVMHFRAME* frame) {
  __KZVECTOR corners[8];
  for (int i = 0; i < 8; ++i) corners[i] = TransformPoint(frame->box_corners[i], frame->draw);
  static constexpr int kFaces[6][3] = {{0, 1, 2}, {4, 5, 6}, {4, 6, 0}, {5, 2, 7}, {1, 6, 3}, {0, 2, 4}};
  for (int f = 0; f < 6; ++f) {
    const __KZVECTOR& a = corners[kFaces[f][0]];
    const __KZVECTOR& b = corners[kFaces[f][1]];
    const __KZVECTOR& c = corners[kFaces[f][2]];
    const __KZVECTOR n = Cross(Subtract(b, a), Subtract(c, b));
    frame->placed_points[f] = a;
    frame->placed_normals[f] = n;
    frame->placed_lengths[f] = Dot(n, n);
  }
  frame->placed_draw = frame->draw;
  frame->placed = 1;
}

}  // namespace

int VYRVMHReset(__VYRVMHMODEL* model) {
  if (model == nullptr) return 0;
  model->visible_count = 0;
  for (DWORD i = 0; i < model->frame_count; ++i) {
    __VYRVMHFRAME* frame = &model->frames[i];
    frame->local = frame->rest_local;
    vyr::Identity(&frame->world);
    vyr::Identity(&frame->draw);
    frame->visible = frame->hidden == 0 ? 1 : 0;
    frame->updated_node_stamp = 0;
    model->visible_count += frame->visible;
  }
  return 1;
}

int VYRVMHUpdate(__VYRVMHMODEL* model) {
  if (model == nullptr) return 0;
  BeginPass(model);
  for (DWORD i = 0; i < model->frame_count; ++i) UpdateFrame(model, &model->frames[i]);
  return 1;
}

int VYRVMHUpdateFrustum(__VYRVMHMODEL* model, VYRIFRUSTUM* frustum) {
  if (model == nullptr) return 0;
  if (frustum == nullptr) return VYRVMHUpdate(model);
  BeginPass(model);
  model->visible_count =
      (model->load_flags & VYR_VMH_BLEND_WEIGHTS) ? UpdateBlended(model, frustum) : UpdateRigid(model, frustum);
  return static_cast<int>(model->visible_count);
}

int VYRVMHFrameSetPaletteTM(__VYRVMHFRAME* frame, const __KZMATRIX* matrix) {
  if (frame == nullptr) return 0;
  frame->updated_node_stamp = 0;  // a palette that comes or goes is not in the kept inputs
  if (matrix == nullptr) {
    if (frame->palette_tm != nullptr) KZFree(frame->palette_tm);
    frame->palette_tm = nullptr;
    return 1;
  }
  if (frame->palette_tm == nullptr) {
    frame->palette_tm = static_cast<__KZMATRIX*>(KZ_MALLOC(1, sizeof(__KZMATRIX)));
    if (frame->palette_tm == nullptr) return 0;
  }
  *frame->palette_tm = *matrix;
  return 1;
}

int VYRVMHSetParentTM(__VYRVMHMODEL* model, __KZMATRIX* matrix) {
  if (model == nullptr) return 0;
  __VYRVMHFRAME& root = model->frames[0];
  root.parent_matrix = matrix != nullptr ? matrix : &root.rest_local;
  return 1;
}

__VYRVMHFRAME* VYR_vmh_FindFrame(__VYRVMHFRAME* frames, DWORD count, const void* key, VYRVMHFINDPREDICATE predicate) {
  if (frames == nullptr || predicate == nullptr) return nullptr;
  for (DWORD i = 0; i < count; ++i)
    if (predicate(&frames[i], key)) return &frames[i];
  return nullptr;
}

int VYR_vmh_cbx_FindID(__VYRVMHFRAME* frame, const void* key) {
  return frame != nullptr && key != nullptr && frame->id == *static_cast<const DWORD*>(key) ? 1 : 0;
}

int VYR_vmh_cbx_FindName(__VYRVMHFRAME* frame, const void* key) {
  if (frame == nullptr || key == nullptr) return 0;
  return strncmp(frame->name, static_cast<const char*>(key), VYR_VMH_NAME_SIZE) == 0 ? 1 : 0;
}

int VYRVMHFrameCollision(__VYRVMHFRAME* frame, const __KZVECTOR* point, __KZVECTOR* normal) {
  if (frame == nullptr || point == nullptr || frame->box_corners == nullptr) return 0;
  // A map's frames stand still while everything that moves tests its points against them.
  if (!frame->placed || !SameBits(frame->draw, frame->placed_draw)) PlaceBox(frame);
  for (int f = 0; f < 6; ++f) {
    // The point's distance beyond the face is ahead / |n|; squared, it needs no root,
    // and a point behind the face needs no length at all.
    const float ahead = Dot(frame->placed_normals[f], Subtract(*point, frame->placed_points[f]));
    if (ahead > 0.0f && ahead * ahead > kFaceSlack * kFaceSlack * frame->placed_lengths[f]) return 0;
  }
  if (normal != nullptr) vyr::Normalise(&frame->placed_normals[5], normal);
  return 1;
}

__VYRVMHFRAME* VYRVMHGetCollisionFrame(__VYRVMHMODEL* model, const __KZVECTOR* point, __KZVECTOR* normal) {
  if (model == nullptr || point == nullptr) return nullptr;
  for (DWORD i = 1; i < model->frame_count; ++i)
    if (VYRVMHFrameCollision(&model->frames[i], point, normal)) return &model->frames[i];
  return nullptr;
}

float VYRVMHGetFrameHeight(__VYRVMHMODEL* model, __VYRVMHFRAME* frame, const __KZVECTOR* point) {
  if (model == nullptr || frame == nullptr || point == nullptr || frame->vertices == nullptr) return 0.0f;
  const __KZVECTOR& p = *point;
  bool found = false;
  float highest = 0.0f;
  // Whole triangles only, stepping through the frame's own array.
  for (DWORD t = 0; t < frame->vertex_count / 3; ++t) {
    __KZVECTOR v[3];
    for (int k = 0; k < 3; ++k) {
      __KZVECTOR position;
      memcpy(&position, frame->vertices + size_t{t * 3 + k} * model->file_vertex_size, sizeof position);
      v[k] = TransformPoint(position, frame->draw);
    }
    int positive = 0, negative = 0;
    for (int k = 0; k < 3; ++k) {
      const __KZVECTOR& a = v[k];
      const __KZVECTOR& b = v[(k + 1) % 3];
      const float e = (a.z - p.z) * (a.x - b.x) - (a.x - p.x) * (a.z - b.z);
      positive += e > 0.0f;
      negative += e < 0.0f;
    }
    if (positive != 3 && negative != 3) continue;
    __KZVECTOR n = Cross(Subtract(v[1], v[0]), Subtract(v[2], v[0]));
    vyr::Normalise(&n, &n);
    if (n.y == 0.0f) continue;
    const float height = (Dot(n, v[0]) - n.x * p.x - n.z * p.z) / n.y;
    if (!found || height > highest) highest = height;
    found = true;
  }
  return highest;
}

DWORD VYRVMHGetVisibleFramesCount(__VYRVMHMODEL* model) {
  if (model == nullptr) return 0;
  DWORD visible = 0;
  for (DWORD list = 0; list < model->resource_count; ++list)
    for (const __VYRVMHFRAME* frame = model->list_heads[list]; frame != nullptr; frame = frame->next)
      visible += frame->visible != 0;
  return visible;
}

int VYRVMHSetTexStageTexture(__VYRVMHMODEL* model, DWORD stage, void* texture) {
  if (model == nullptr || stage >= VYR_VMH_STAGES) return 0;
  for (DWORD i = 0; i < model->resource_count; ++i) model->resources[i].textures[stage] = texture;
  return 1;
}
