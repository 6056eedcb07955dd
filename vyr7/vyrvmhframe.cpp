// Model frames: rest state, matrix updates through the hierarchy, visibility against
// a frustum, lookups, and the point tests against frame boxes and triangles.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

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
  ++model->draw_changes;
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

void PlaceIfMoved(__VYRVMHFRAME* frame) {
  if (!frame->placed || !SameBits(frame->draw, frame->placed_draw)) PlaceBox(frame);
}

// ---- the grid of a model's boxes ----

// A model with no more frames than this is tested frame by frame.
constexpr DWORD kFramesWithoutGrid = 16;
// The point tests that find the frames' draw matrices as they were before a grid is built
// for them: a model whose frames move every frame is tested frame by frame.
constexpr DWORD kTestsBeforeGrid = 4;
// Cells on each side of the grid, at the most.
constexpr DWORD kMostCellsASide = 64;
// The most frame entries the cells hold together, for each frame and cell.
constexpr size_t kEntriesPerFrameAndCell = 8;

float Length(const __KZVECTOR& v) { return std::sqrt(Dot(v, v)); }
float Largest(const __KZVECTOR& v) { return std::max(std::fabs(v.x), std::max(std::fabs(v.y), std::fabs(v.z))); }
bool Finite(const __KZVECTOR& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
float Along(const __KZVECTOR& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// Whether the frame's eight corners are its box's, as the loader lays them out.
bool CornersOfABox(const __VYRVMHFRAME& frame) {
  const __KZVECTOR& a = frame.box_corners[2];
  const __KZVECTOR& b = frame.box_corners[6];
  const __KZVECTOR box[8] = {{a.x, b.y, a.z}, {b.x, b.y, a.z}, {a.x, a.y, a.z}, {b.x, a.y, a.z},
                             {a.x, b.y, b.z}, {a.x, a.y, b.z}, {b.x, b.y, b.z}, {b.x, a.y, b.z}};
  return memcmp(box, frame.box_corners, sizeof box) == 0;
}

// The box that holds every point the point test finds in the placed frame, when one can
// be told: the frame's box placed by a matrix that keeps its three sides apart, none of
// them too short for the rounding of its faces. The faces come in pairs across each side,
// turned alike (both out of the box or both into it), and a point passes a pair only
// within kFaceSlack of the slab between them: within that much of the box along each
// side. The slack is widened by far more than the rounding can move a face.
bool ReachOfFrame(const __VYRVMHFRAME& frame, __KZVECTOR* low, __KZVECTOR* high) {
  if (frame.box_corners == nullptr || !CornersOfABox(frame)) return false;
  __KZVECTOR corners[8];
  float extent = 1.0f;
  for (int i = 0; i < 8; ++i) {
    corners[i] = TransformPoint(frame.box_corners[i], frame.draw);
    if (!Finite(corners[i])) return false;
    extent = std::max(extent, Largest(corners[i]) + 1.0f);
  }
  const __KZVECTOR origin = corners[2];
  const __KZVECTOR sides[3] = {Subtract(corners[3], origin), Subtract(corners[0], origin),
                               Subtract(corners[5], origin)};
  const float volume = std::fabs(Dot(sides[0], Cross(sides[1], sides[2])));
  const float shortest = 1e-3f * extent;
  float widening = kFaceSlack + 1e-5f * extent;
  for (const __KZVECTOR& side : sides) widening += 1e-3f * Length(side);
  float past[3];
  for (int k = 0; k < 3; ++k) {
    // The distance between the pair of faces across side k.
    const float across = volume / Length(Cross(sides[(k + 1) % 3], sides[(k + 2) % 3]));
    if (!(Length(sides[k]) >= shortest && across >= shortest)) return false;
    past[k] = widening / across;
  }
  float lows[3], highs[3];
  for (int axis = 0; axis < 3; ++axis) {
    lows[axis] = highs[axis] = Along(origin, axis);
    for (int k = 0; k < 3; ++k) {
      const float before = -past[k] * Along(sides[k], axis), after = (1.0f + past[k]) * Along(sides[k], axis);
      lows[axis] += std::min(before, after);
      highs[axis] += std::max(before, after);
    }
  }
  *low = {lows[0], lows[1], lows[2]};
  *high = {highs[0], highs[1], highs[2]};
  return Finite(*low) && Finite(*high);
}

}  // namespace

// The frames a point may lie in, listed by the cells of a grid over the ground plane (x and
// z) that their reach covers, in frame order. A frame whose reach cannot be told is listed
// in every cell and tested wherever the point lies.
struct __VYRVMHBOXGRID {
  enum Reach : char { kNone, kWithin, kEverywhere };  // no box, a reach, no reach told

  DWORD draw_changes = 0;  // the model's count when the tests below began
  DWORD tests = 0;         // point tests since then
  bool built = false;
  std::vector<Reach> reach;              // each frame's
  std::vector<__KZVECTOR> lows, highs;   // the reaches of the frames kWithin
  std::vector<DWORD> everywhere;         // the frames kEverywhere, tested wherever a point lies
  __KZVECTOR low{}, high{};              // the span of the reaches
  float cells_x = 0.0f, cells_z = 0.0f;  // cells per unit
  DWORD side = 0;                        // cells along x and along z
  std::vector<size_t> starts;            // each cell's first entry, then the end of the last
  std::vector<DWORD> entries;

  // The cell of a place along an axis: never less for a place farther on, within the grid.
  DWORD CellAlong(float place, float from, float per_unit) const {
    const float at = (place - from) * per_unit;
    if (!(at > 0.0f)) return 0;
    return at >= static_cast<float>(side) ? side - 1 : static_cast<DWORD>(at);
  }

  // The cells from (x0, z0) to (x1, z1) that frame i's reach covers, or all of them.
  void CellsOf(DWORD i, DWORD* x0, DWORD* x1, DWORD* z0, DWORD* z1) const {
    *x0 = *z0 = 0;
    *x1 = *z1 = side - 1;
    if (reach[i] != kWithin) return;
    *x0 = CellAlong(lows[i].x, low.x, cells_x), *x1 = CellAlong(highs[i].x, low.x, cells_x);
    *z0 = CellAlong(lows[i].z, low.z, cells_z), *z1 = CellAlong(highs[i].z, low.z, cells_z);
  }

  // Lists the frames in `side` x `side` cells; false when the cells would hold too many.
  bool Fill(DWORD cells_a_side) {
    side = cells_a_side;
    cells_x = high.x > low.x ? static_cast<float>(side) / (high.x - low.x) : 0.0f;
    cells_z = high.z > low.z ? static_cast<float>(side) / (high.z - low.z) : 0.0f;
    const size_t cells = static_cast<size_t>(side) * side;
    starts.assign(cells + 1, 0);
    const DWORD count = static_cast<DWORD>(reach.size());
    DWORD x0, x1, z0, z1;
    for (DWORD i = 1; i < count; ++i) {
      if (reach[i] == kNone) continue;
      CellsOf(i, &x0, &x1, &z0, &z1);
      for (DWORD z = z0; z <= z1; ++z)
        for (DWORD x = x0; x <= x1; ++x) ++starts[static_cast<size_t>(z) * side + x + 1];
    }
    for (size_t c = 0; c < cells; ++c) starts[c + 1] += starts[c];
    if (starts[cells] > kEntriesPerFrameAndCell * (count + cells)) return false;
    entries.resize(starts[cells]);
    std::vector<size_t> next(starts.begin(), starts.end() - 1);
    for (DWORD i = 1; i < count; ++i) {
      if (reach[i] == kNone) continue;
      CellsOf(i, &x0, &x1, &z0, &z1);
      for (DWORD z = z0; z <= z1; ++z)
        for (DWORD x = x0; x <= x1; ++x) entries[next[static_cast<size_t>(z) * side + x]++] = i;
    }
    return true;
  }

  // Every frame placed as its draw matrix stands, its reach told where it can be, and
  // the frames listed in the cells.
  void Build(__VYRVMHMODEL* model) {
    const DWORD count = model->frame_count;
    reach.assign(count, kNone);
    lows.assign(count, __KZVECTOR{});
    highs.assign(count, __KZVECTOR{});
    everywhere.clear();
    bool any = false;
    for (DWORD i = 1; i < count; ++i) {
      __VYRVMHFRAME* frame = &model->frames[i];
      if (frame->box_corners == nullptr) continue;
      PlaceIfMoved(frame);
      if (!ReachOfFrame(*frame, &lows[i], &highs[i])) {
        reach[i] = kEverywhere;
        everywhere.push_back(i);
        continue;
      }
      reach[i] = kWithin;
      low = any ? __KZVECTOR{std::min(low.x, lows[i].x), std::min(low.y, lows[i].y), std::min(low.z, lows[i].z)}
                : lows[i];
      high = any ? __KZVECTOR{std::max(high.x, highs[i].x), std::max(high.y, highs[i].y), std::max(high.z, highs[i].z)}
                 : highs[i];
      any = true;
    }
    DWORD cells_a_side = 1;
    while (cells_a_side < kMostCellsASide && cells_a_side * cells_a_side < count) ++cells_a_side;
    while (!Fill(cells_a_side) && cells_a_side > 1) cells_a_side /= 2;
    built = true;
  }

  bool Holds(DWORD i, const __KZVECTOR& p) const {
    return reach[i] != kWithin || (lows[i].x <= p.x && p.x <= highs[i].x && lows[i].y <= p.y && p.y <= highs[i].y &&
                                   lows[i].z <= p.z && p.z <= highs[i].z);
  }

  // The frames the point may lie in, in frame order.
  void Candidates(const __KZVECTOR& p, const DWORD** first, const DWORD** last) const {
    const bool inside = low.x <= p.x && p.x <= high.x && low.z <= p.z && p.z <= high.z;
    if (!inside) {
      *first = everywhere.data(), *last = everywhere.data() + everywhere.size();
      return;
    }
    const size_t cell = static_cast<size_t>(CellAlong(p.z, low.z, cells_z)) * side + CellAlong(p.x, low.x, cells_x);
    *first = entries.data() + starts[cell], *last = entries.data() + starts[cell + 1];
  }
};

int VYRVMHReset(__VYRVMHMODEL* model) {
  if (model == nullptr) return 0;
  model->visible_count = 0;
  ++model->draw_changes;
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
  PlaceIfMoved(frame);
  for (int f = 0; f < 6; ++f) {
    // The point's distance beyond the face is ahead / |n|; squared, it needs no root,
    // and a point behind the face needs no length at all.
    const float ahead = Dot(frame->placed_normals[f], Subtract(*point, frame->placed_points[f]));
    if (ahead > 0.0f && ahead * ahead > kFaceSlack * kFaceSlack * frame->placed_lengths[f]) return 0;
  }
  if (normal != nullptr) vyr::Normalise(&frame->placed_normals[5], normal);
  return 1;
}

namespace {

// The model's grid of its boxes as its frames stand, or null where the frames are tested
// one by one: a small model, frames that moved since the last few tests, a point not
// finite or memory short.
const __VYRVMHBOXGRID* GridFor(__VYRVMHMODEL* model, const __KZVECTOR& point) {
  if (model->frame_count <= kFramesWithoutGrid || !Finite(point)) return nullptr;
  if (model->box_grid == nullptr) model->box_grid = new (std::nothrow) __VYRVMHBOXGRID();
  __VYRVMHBOXGRID* grid = model->box_grid;
  if (grid == nullptr) return nullptr;
  if (grid->draw_changes != model->draw_changes) {
    grid->draw_changes = model->draw_changes;
    grid->tests = 0;
    grid->built = false;
  }
  if (!grid->built && ++grid->tests < kTestsBeforeGrid) return nullptr;
  if (!grid->built) grid->Build(model);
  return grid;
}

}  // namespace

namespace vyr {

void DestroyBoxGrid(__VYRVMHBOXGRID* grid) { delete grid; }

}  // namespace vyr

__VYRVMHFRAME* VYRVMHGetCollisionFrame(__VYRVMHMODEL* model, const __KZVECTOR* point, __KZVECTOR* normal) {
  if (model == nullptr || point == nullptr) return nullptr;
  if (const __VYRVMHBOXGRID* grid = GridFor(model, *point)) {
    // The frames whose reach holds the point, in frame order: no other can hold it.
    const DWORD *first = nullptr, *last = nullptr;
    grid->Candidates(*point, &first, &last);
    for (; first != last; ++first) {
      __VYRVMHFRAME* frame = &model->frames[*first];
      if (grid->Holds(*first, *point) && VYRVMHFrameCollision(frame, point, normal)) return frame;
    }
    return nullptr;
  }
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
