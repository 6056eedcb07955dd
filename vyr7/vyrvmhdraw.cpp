// Model drawing: the shared buffers, stage textures, processor skinning and the draw
// paths (buffers, frame vertices, shadows).
#include <cmath>
#include <cstdio>

#include "vyrdeviceinternal.h"
#include "vyrdraw.h"
#include "vyrmathinternal.h"
#include "vyrtexture.h"
#include "vyrtransform.h"
#include "vyrvmhinternal.h"

namespace {

// 16-bit indices run from 0 to 65535 and so reach 65536 vertices. The limit applies to one frame,
// not to the model, because a draw passes the frame's first vertex as the base that its indices
// count from.
constexpr DWORD kLargest16BitFrame = 65536;
constexpr const char16_t* kStageNames[VYR_VMH_STAGES] = {u"Diffuse", u"Ambient", u"Specular",
                                                         u"Bump",    u"Reflect", u"Opacity"};

// FillBuffer and VYR_vmh_UpdateSkinned must choose the same frames: the first assigns first_vertex
// to those that pass this test, and the second writes at that position.
bool HasGeometry(const __VYRVMHFRAME* frame) {
  return frame->type == VYR_VMH_FRAME_MESH && frame->bone_index == -1 && frame->vertices != nullptr;
}

bool Succeeded(HRESULT result) { return result == D3D_OK; }

// ---- buffers ----

// A vertex followed by its blend indices (the first in the top byte) and weights.
void WriteShaderVertex(BYTE* out, const BYTE* vertex, DWORD vertex_size, const __VYRVMHBLEND* blend) {
  memcpy(out, vertex, vertex_size);
  BYTE* extra = out + vertex_size;
  if (blend == nullptr) {
    // A frame without blend records still needs the longer vertex, since the buffer has one
    // stride. Zeroed indices and weights give it slot 0 four times, the slot without influence.
    memset(extra, 0, sizeof(__VYRVMHBLEND));
    return;
  }
  // Indices 1, 2, 3, 4 pack to 0x01020304, which little-endian memory holds as the bytes 4, 3, 2,
  // 1. The order in the buffer is therefore the reverse of the order in the record, while the
  // weights keep theirs.
  const DWORD packed = DWORD{blend->indices[0]} << 24 | DWORD{blend->indices[1]} << 16 | DWORD{blend->indices[2]} << 8 |
                       blend->indices[3];
  memcpy(extra, &packed, sizeof packed);
  memcpy(extra + sizeof packed, blend->weights, sizeof blend->weights);
}

void FillBuffer(__VYRVMHMODEL* model, BYTE* buffer) {
  // Frames are packed back to back in array order, and first_vertex records where each begins.
  // With frames of 300 and 120 vertices and a 56-byte vertex, the second gets first_vertex 300 and
  // starts at byte 16800. The caller must have set blend_type and vertex_size, and locked room for
  // the vertices of all these frames.
  DWORD first = 0;
  for (DWORD i = 0; i < model->frame_count; ++i) {
    __VYRVMHFRAME* frame = &model->frames[i];
    if (!HasGeometry(frame)) continue;
    frame->first_vertex = first;
    BYTE* out = buffer + size_t{first} * model->vertex_size;
    if (model->blend_type == VYRVMHBLEND_SOFTWARE) {
      // With this blend type the buffer's vertex size equals the file's, so a frame can be copied
      // as one block.
      memcpy(out, frame->vertices, size_t{frame->vertex_count} * model->file_vertex_size);
    } else {
      for (DWORD v = 0; v < frame->vertex_count; ++v)
        WriteShaderVertex(out + size_t{v} * model->vertex_size, frame->vertices + size_t{v} * model->file_vertex_size,
                          model->file_vertex_size, frame->blends != nullptr ? &frame->blends[v] : nullptr);
    }
    first += frame->vertex_count;
  }
}

void ReleaseBuffers(__VYRVMHMODEL* model) {
  if (model->vertex_buffer != nullptr) KZInterfaceClose(model->vertex_buffer);
  if (model->index_buffer != nullptr) KZInterfaceClose(model->index_buffer);
  // Null pointers make PrepareModelBuffers refuse to draw and let this run again without closing a
  // buffer twice.
  model->vertex_buffer = nullptr;
  model->index_buffer = nullptr;
}

// ---- skinning ----

// palette[k] = frame world x skin matrix of the k-th bone.
void FillPalette(__VYRVMHMODEL* model, const __VYRVMHFRAME* frame) {
  // A bone's slot is its position in the chain, and blend indices refer to that position, so
  // reordering the chain would attach vertices to other bones. The product takes a vertex from
  // frame space to model space and then through the bone. The palette is scratch space shared by
  // the model's frames: it holds only the last frame's matrices and must be refilled before each
  // frame is skinned.
  DWORD k = 0;
  for (const __VYRVMHFRAME* bone = model->first_bone; bone != nullptr && k < model->bone_count; bone = bone->next)
    vyr::Multiply(&model->palette[k++], &frame->world, &bone->skin);
}

void SkinVertices(__VYRVMHMODEL* model, const __VYRVMHFRAME* frame, BYTE* out, DWORD out_stride) {
  // Needs blend records for the frame, indices below bone_count, and world and skin matrices from
  // a finished update. The result is in model space; the frame's draw matrix places it in the
  // world afterwards.
  FillPalette(model, frame);
  const DWORD stride = model->file_vertex_size;
  for (DWORD v = 0; v < frame->vertex_count; ++v) {
    const BYTE* vertex = frame->vertices + size_t{v} * stride;
    BYTE* target = out + size_t{v} * out_stride;
    // Position and normal are the first 24 bytes of a vertex. They go through local arrays because
    // the byte arrays promise no float alignment, and so the output, which may be a locked vertex
    // buffer, is written but not read.
    float in[6];
    memcpy(in, vertex, sizeof in);
    float position[3] = {}, normal[3] = {};
    const __VYRVMHBLEND& blend = frame->blends[v];
    for (int j = 0; j < 4; ++j) {
      // The weight of a skipped slot is dropped and the others are not scaled up. Weights 0.75 on
      // slot 2 and 0.25 on slot 5 give 0.75 of the vertex under palette[2] plus 0.25 under
      // palette[5]; with all four indices 0 the position stays at the origin.
      if (blend.indices[j] == 0) continue;  // slot 0 never deforms
      const __KZMATRIX& m = model->palette[blend.indices[j]];
      const float w = blend.weights[j];
      for (int c = 0; c < 3; ++c) {
        // Vectors are rows, so the translation is in row 3. It is added to the position and left
        // out of the normal, which is a direction.
        position[c] += w * (in[0] * m.m[0][c] + in[1] * m.m[1][c] + in[2] * m.m[2][c] + m.m[3][c]);
        normal[c] += w * (in[3] * m.m[0][c] + in[4] * m.m[1][c] + in[5] * m.m[2][c]);
      }
    }
    __KZVECTOR n = {normal[0], normal[1], normal[2]};
    // A weighted sum of turned or scaled normals no longer has unit length.
    vyr::Normalise(&n, &n);
    const float skinned[6] = {position[0], position[1], position[2], n.x, n.y, n.z};
    memcpy(target, skinned, sizeof skinned);
    // What follows the normal is copied unchanged: 12 bytes of a 36-byte vertex.
    memcpy(target + sizeof skinned, vertex + sizeof skinned, stride - sizeof skinned);
  }
}

// ---- drawing ----

int SetWorld(__VYRVMHFRAME* frame, VYRVMHDRAWCALLBACK callback) {
  // The callback takes over placing the frame. The draw loops ignore what it returns, so returning
  // 0 does not skip the frame.
  if (callback != nullptr) return callback(frame, &frame->draw);
  return Succeeded(VYRSetWorldTransform(reinterpret_cast<const D3DMATRIX*>(&frame->draw)));
}

int DrawList(__VYRVMHFRAME* first, VYRVMHDRAWCALLBACK callback) {
  // The result is that of the last frame drawn, so an earlier failure does not show, and it stays
  // 0 when no frame is drawn. The model's buffers must already be bound.
  int result = 0;
  for (__VYRVMHFRAME* frame = first; frame != nullptr; frame = frame->next) {
    if (!frame->visible || frame->vertex_count == 0) continue;
    SetWorld(frame, callback);
    // Indices start at 0 for each frame and first_vertex shifts them: a frame with first_vertex
    // 300 and 120 vertices reads vertices 300 to 419.
    result = Succeeded(VYRDrawIndexedPrimitiveEx(0, static_cast<INT>(frame->first_vertex), frame->vertex_count,
                                                 frame->triangle_count));
  }
  return result;
}

int DrawListUP(__VYRVMHFRAME* first, __VYRVMHMODEL* model, VYRVMHDRAWCALLBACK callback) {
  int result = 0;
  for (__VYRVMHFRAME* frame = first; frame != nullptr; frame = frame->next) {
    // This path reads the frames' own arrays, so it tests for those and needs neither first_vertex
    // nor the buffers.
    if (!frame->visible || frame->vertices == nullptr) continue;
    SetWorld(frame, callback);
    if (frame->skinned && frame->blends != nullptr)
      result = VYR_vmh_DrawSkinningUP(model, frame);
    else
      result = Succeeded(
          VYRDrawPrimitiveUP(frame->vertices, D3DPT_TRIANGLELIST, frame->triangle_count, model->file_vertex_size));
  }
  return result;
}

int DrawResources(__VYRVMHMODEL* model, VYRVMHDRAWCALLBACK callback) {
  int result = 0;
  // Stopping at resource_count leaves out the helper list that a VMH model keeps behind the
  // resource lists.
  for (DWORD r = 0; r < model->resource_count; ++r) {
    if (model->list_heads[r] == nullptr) continue;
    VYRVMHStageSetResource(model, r);
    result = DrawList(model->list_heads[r], callback);
  }
  return result;
}

void LogTexture(const __VYRVMHRESOURCE& resource, DWORD stage, const char* path) {
  // Must run after the load, as it reads the outcome from the texture: null is a failure, a
  // reference count of 1 a texture held here alone, and a higher count one shared with other
  // holders.
  void* texture = resource.textures[stage];
  if (texture == nullptr) {
    KZOutputLevelString(8, u"[+VMH] Fail to load texture. (Resource: \"%hs\", Stage: %d(%ls), \"%hs\")\n",
                        resource.name, stage, kStageNames[stage], path);
  } else if (KZInterfaceGetReference(texture) == 1) {
    KZOutputTraceString(8, u"[+VMH] Load texture. (Resource: \"%hs\", Stage: %d(%ls), \"%hs\")\n", resource.name, stage,
                        kStageNames[stage], path);
  } else {
    KZOutputTraceString(8, u"[+VMH] Reference texture. (Resource: \"%hs\", Stage: %d(%ls), Ref: %d, \"%hs\")\n",
                        resource.name, stage, kStageNames[stage], KZInterfaceGetReference(texture), path);
  }
}

void LoadResourceTextures(__VYRVMHRESOURCE& resource, __KZZGA* archive, const char* prefix, DWORD log_level) {
  for (DWORD stage = 0; stage < VYR_VMH_STAGES; ++stage) {
    const char* name = resource.stage_names[stage];
    if (name[0] == 0) continue;
    char path[VYR_VMH_STAGE_NAME_SIZE];
    // The precision stops the read at the end of the name block even if the name fills it without
    // a terminator. The path holds 259 characters: a 10-character prefix with a 250-character name
    // gives length 260 and is rejected below.
    const int length = snprintf(path, sizeof path, "%s%.*s", prefix != nullptr ? prefix : "",
                                static_cast<int>(VYR_VMH_STAGE_NAME_SIZE), name);
    // loaded_textures owns the reference, so that is the pointer to close; textures may by now
    // hold one set by someone else. Clearing both leaves the stage empty if the load fails. Stages
    // without a name are not touched.
    if (resource.loaded_textures[stage] != nullptr) KZInterfaceClose(resource.loaded_textures[stage]);
    resource.loaded_textures[stage] = resource.textures[stage] = nullptr;
    // A path that does not fit names some other file: the stage stays empty.
    if (length >= 0 && static_cast<size_t>(length) < sizeof path) {
      // The output level is 0 only during the load and is restored before LogTexture reports the
      // outcome.
      KZOutputSetLevel(0);
      VYRLoadTextureEx(&resource.textures[stage], archive, path, 0);
      KZOutputSetLevel(log_level);
    }
    LogTexture(resource, stage, path);
    resource.loaded_textures[stage] = resource.textures[stage];
  }
}

}  // namespace

namespace vyr {

bool PrepareModelBuffers(__VYRVMHMODEL* model) {
  if (model->vertex_buffer == nullptr || model->index_buffer == nullptr) return false;
  VYRSetVertexDeclaration(model->declaration);
  VYRSetIndexBuffer(model->index_buffer);
  VYRSetVertexBuffer(0, model->vertex_buffer);
  // Software skinning runs again on each call, so the frames must be updated before this and a
  // model drawn twice is skinned twice. Shader-blended models keep their buffer as filled.
  if (model->blend_type == VYRVMHBLEND_SOFTWARE && (model->load_flags & VYR_VMH_BLEND_WEIGHTS))
    VYR_vmh_UpdateSkinned(model);
  return true;
}

void RefillModelBuffer(__VYRVMHMODEL* model) {
  VYRIVB* buffer = model->vertex_buffer;
  // Only a buffer marked as rebuilt is refilled. The source is the frames' own vertices, so
  // skinned frames return in their unskinned form until PrepareModelBuffers skins them again.
  if (buffer == nullptr || !(buffer->flags & VYR_BUFFER_REBUILT)) return;
  if (model->blend_type != VYRVMHBLEND_SOFTWARE && model->blend_type != VYRVMHBLEND_INDEXED_SHADER) return;
  VYREventVertexBuffer(buffer, VYROBJEVENT_RESET, 0);
  auto* vertices = static_cast<BYTE*>(VYRVertexBufferLock(buffer, 0, model->vertex_count));
  if (vertices == nullptr) return;
  FillBuffer(model, vertices);
  VYRVertexBufferUnlock(buffer);
}

}  // namespace vyr

int VYRVMHLoadTexture(__VYRVMHMODEL* model, __KZZGA* archive, const char* prefix) {
  if (model == nullptr) return 0;
  const DWORD log_level = KZOutputGetLevel();
  for (DWORD i = 0; i < model->resource_count; ++i) {
    __VYRVMHRESOURCE& resource = model->resources[i];
    if (resource.stage_names == nullptr) continue;
    LoadResourceTextures(resource, archive, prefix, log_level);
    // Once the names are freed, a later call passes over this resource and its textures stay as
    // they are.
    if (!(model->load_flags & VYR_VMH_KEEP_STAGE_NAMES)) {
      KZFree(resource.stage_names);
      resource.stage_names = nullptr;
    }
  }
  KZOutputSetLevel(log_level);
  return 1;
}

int VYRVMHSetVertexDeclaration(__VYRVMHMODEL* model, VYRIVD* declaration) {
  if (model == nullptr || declaration == nullptr) return 0;
  // Taking the new reference first keeps the declaration alive when it is the one already set: its
  // count goes from 1 to 2 and back to 1.
  KZInterfaceAddReference(declaration);
  if (model->declaration != nullptr) KZInterfaceClose(model->declaration);
  model->declaration = declaration;
  return 1;
}

int VYRVMHSetSysVertexDeclaration(__VYRVMHMODEL* model, DWORD index) {
  if (model == nullptr || index >= VYR_SYS_DECLARATIONS) return 0;
  return VYRVMHSetVertexDeclaration(model, VYRGetSysVertexDeclaration(index));
}

int VYRVMHCreateBuffer(__VYRVMHMODEL* model, DWORD blend_type, int dynamic) {
  if (model == nullptr) return 0;
  if (model->vertex_count == 0) {
    KZOutputLevelString(6, u"[+VMH] No vertices to create buffer.\n");
    return 0;
  }
  const bool wide_indices = VYRGetDeviceState(VYR_DEVICE_STATE_INDEX_WIDTH) == 4;
  if (!wide_indices && model->largest_vertex_count > kLargest16BitFrame) return 0;
  const DWORD log_level = KZOutputGetLevel();
  KZOutputSetLevel(0);
  // A model without blend weights gets plain file vertices even if the shader layout was asked
  // for.
  if (blend_type == VYRVMHBLEND_NONE || !(model->load_flags & VYR_VMH_BLEND_WEIGHTS)) blend_type = VYRVMHBLEND_SOFTWARE;
  model->vertex_size = model->file_vertex_size;
  // The shader layout adds 20 bytes, making a 36-byte file vertex 56 bytes. FillBuffer relies on
  // this size and on blend_type, so both are set before it runs.
  if (blend_type == VYRVMHBLEND_INDEXED_SHADER) model->vertex_size += sizeof(__VYRVMHBLEND);
  model->blend_type = blend_type;
  // From here on a failure leaves the model without its old buffers; the returns above leave them
  // in place.
  ReleaseBuffers(model);
  void* vertex_buffer = nullptr;
  if (VYRCreateVertexBuffer(&vertex_buffer, model->vertex_size, model->vertex_count, D3DPT_TRIANGLELIST,
                            model->triangle_count, dynamic ? VYR_BUFFER_DYNAMIC : 0))
    model->vertex_buffer = static_cast<VYRIVB*>(vertex_buffer);
  // Each frame's draw starts at index 0, so the indices need to cover only the largest frame.
  model->index_buffer = vyr::AcquireSequentialIndexBuffer(model->largest_vertex_count);
  // The two buffers are kept together or not at all.
  if (model->vertex_buffer == nullptr || model->index_buffer == nullptr) {
    ReleaseBuffers(model);
    KZOutputSetLevel(log_level);
    return 0;
  }
  KZOutputSetLevel(log_level);
  KZOutputTraceString(6, u"[+VMH] Create buffer. (Vertices: %d, Indices: %d)\n", model->vertex_count,
                      model->largest_vertex_count);
  KZOutputSetLevel(0);
  int result = 1;
  if (blend_type == VYRVMHBLEND_SOFTWARE || blend_type == VYRVMHBLEND_INDEXED_SHADER) {
    auto* vertices = static_cast<BYTE*>(VYRVertexBufferLock(model->vertex_buffer, 0, model->vertex_count));
    if (vertices != nullptr) {
      FillBuffer(model, vertices);
      VYRVertexBufferUnlock(model->vertex_buffer);
    } else {
      result = 0;
    }
  }
  KZOutputSetLevel(log_level);
  if (result && blend_type == VYRVMHBLEND_INDEXED_SHADER)
    KZOutputTraceString(6, u"[+VMH] Convert buffer to indexed vertex shader.\n");
  return result;
}

int VYR_vmh_UpdateSkinned(__VYRVMHMODEL* model) {
  if (model == nullptr || model->vertex_buffer == nullptr) return 0;
  auto* buffer = static_cast<BYTE*>(VYRVertexBufferLock(model->vertex_buffer, 0, model->vertex_count));
  if (buffer == nullptr) return 0;
  for (DWORD i = 0; i < model->frame_count; ++i) {
    const __VYRVMHFRAME* frame = &model->frames[i];
    // Hidden frames keep whatever the buffer held for them, which does not show because the draw
    // loops skip them too.
    if (!frame->visible || !HasGeometry(frame)) continue;
    BYTE* out = buffer + size_t{frame->first_vertex} * model->vertex_size;
    if (frame->skinned && frame->blends != nullptr)
      SkinVertices(model, frame, out, model->vertex_size);
    else
      memcpy(out, frame->vertices, size_t{frame->vertex_count} * model->file_vertex_size);
  }
  VYRVertexBufferUnlock(model->vertex_buffer);
  return 1;
}

int VYR_vmh_DrawSkinningUP(__VYRVMHMODEL* model, __VYRVMHFRAME* frame) {
  if (model == nullptr || frame == nullptr || frame->blends == nullptr || frame->vertex_count == 0) return 0;
  auto* skinned = static_cast<BYTE*>(KZ_MALLOC_UNTRACKED(frame->vertex_count, model->file_vertex_size));
  if (skinned == nullptr) return 0;
  // The temporary array uses the file's vertex size, whatever layout the vertex buffer has. It is
  // freed right after the draw, so the call must be done with the vertices when it returns.
  SkinVertices(model, frame, skinned, model->file_vertex_size);
  const int result =
      Succeeded(VYRDrawPrimitiveUP(skinned, D3DPT_TRIANGLELIST, frame->triangle_count, model->file_vertex_size));
  KZFree(skinned);
  return result;
}

int VYRVMHStageSetResource(__VYRVMHMODEL* model, DWORD resource) {
  if (model == nullptr || resource >= model->resource_count) return 0;
  const __VYRVMHRESOURCE& r = model->resources[resource];
  VYRSetMaterial(&r.material);
  // Stages without a texture are set to null too, rather than left with what the previous resource
  // bound.
  for (DWORD stage = 0; stage < VYR_VMH_STAGES; ++stage) VYRSetTexture(stage, r.textures[stage]);
  return 1;
}

int VYR_vmh_StageDraw(__VYRVMHFRAME* first) { return DrawList(first, nullptr); }
int VYR_vmh_StageDraw_Callback(__VYRVMHFRAME* first, VYRVMHDRAWCALLBACK callback) { return DrawList(first, callback); }
int VYR_vmh_StageDrawUP(__VYRVMHFRAME* first, __VYRVMHMODEL* model) { return DrawListUP(first, model, nullptr); }
int VYR_vmh_StageDrawUP_Callback(__VYRVMHFRAME* first, __VYRVMHMODEL* model, VYRVMHDRAWCALLBACK callback) {
  return DrawListUP(first, model, callback);
}

int VYRVMHStageDraw(__VYRVMHMODEL* model, DWORD resource, VYRVMHDRAWCALLBACK callback) {
  if (model == nullptr || resource >= model->resource_count) return 0;
  // Binds nothing itself: the caller sets the resource and the model's buffers first.
  return DrawList(model->list_heads[resource], callback);
}

int VYRVMHStageDrawUP(__VYRVMHMODEL* model, DWORD resource, VYRVMHDRAWCALLBACK callback) {
  if (model == nullptr || resource >= model->resource_count) return 0;
  return DrawListUP(model->list_heads[resource], model, callback);
}

int VYRVMHDraw(__VYRVMHMODEL* model, VYRVMHDRAWCALLBACK callback) {
  // The visible count is tested first, so a model out of view costs no skinning.
  if (model == nullptr || model->visible_count == 0 || !vyr::PrepareModelBuffers(model)) return 0;
  return DrawResources(model, callback);
}

int VYRVMHDrawShader(__VYRVMHMODEL* model, VYRISHADER* shader, D3DXHANDLE technique, VYRVMHDRAWCALLBACK callback) {
  if (model == nullptr) return 0;
  if (shader == nullptr) return VYRVMHDraw(model, callback);
  // Buffers are bound and skinned once, ahead of the passes, which all draw the same vertices.
  if (!vyr::PrepareModelBuffers(model)) return 0;
  VYRShaderSetTechnique(shader, technique);
  UINT passes = 0;
  if (VYRShaderBeginFX(shader, 0, &passes) != D3D_OK) return 0;
  int result = 0;
  for (UINT pass = 0; pass < passes; ++pass) {
    VYRShaderBeginPass(shader, pass);
    result = DrawResources(model, callback);
    VYRShaderEndPass(shader);
  }
  VYRShaderEndFX(shader);
  return result;
}

int VYRVMHDrawUP(__VYRVMHMODEL* model, VYRVMHDRAWCALLBACK callback) {
  if (model == nullptr) return 0;
  // Vertices are drawn in the file's layout here, so the declaration has to describe that one,
  // without the blend data added for shaders.
  VYRSetVertexDeclaration(model->declaration);
  int result = 0;
  for (DWORD r = 0; r < model->resource_count; ++r) {
    if (model->list_heads[r] == nullptr) continue;
    VYRVMHStageSetResource(model, r);
    result = DrawListUP(model->list_heads[r], model, callback);
  }
  return result;
}

int VYRVMHRender(__VYRVMHMODEL* model) {
  if (!VYRVMHUpdate(model)) return 0;
  return VYRVMHDraw(model, nullptr);
}

int VYRVMHRenderUP(__VYRVMHMODEL* model) {
  if (!VYRVMHUpdate(model)) return 0;
  return VYRVMHDrawUP(model, nullptr);
}

int VYRVMHStageDrawShadow(void* texture, __VYRVMHMODEL* model, const __KZMATRIX* matrix) {
  if (model == nullptr || matrix == nullptr) return 0;
  // Its own buffers, so a shadow drawn after another model never reads that one's vertices.
  if (!vyr::PrepareModelBuffers(model)) return 0;
  // The black material goes to the device only: the model's own materials stay.
  D3DMATERIAL9 black{};
  // Only the alphas are set; the colours stay 0 from the initialiser, which makes the material
  // opaque black.
  black.Diffuse.a = black.Ambient.a = black.Specular.a = black.Emissive.a = 1.0f;
  VYRSetMaterial(&black);
  // The whole flag word is compared, not one bit. With 0x80000 alone the frames are placed by the
  // matrix only; a model loaded from a file, with 0x90000, has its draw matrices multiplied in.
  const bool bones_only = model->load_flags == VYR_VMH_BLEND_WEIGHTS;
  int result = 0;
  for (DWORD r = 0; r < model->resource_count && model->list_heads[r] != nullptr; ++r) {
    if (texture != nullptr) VYRSetTexture(r, texture);
    for (__VYRVMHFRAME* frame = model->list_heads[r]; frame != nullptr; frame = frame->next) {
      if (!frame->visible || frame->vertex_count == 0) continue;
      __KZMATRIX world = *matrix;
      // The draw matrix comes first: it takes the frame to world space, where the caller's matrix
      // then applies.
      if (!bones_only) vyr::Multiply(&world, &frame->draw, matrix);
      VYRSetWorldTransform(reinterpret_cast<const D3DMATRIX*>(&world));
      result = Succeeded(VYRDrawIndexedPrimitiveEx(0, static_cast<INT>(frame->first_vertex), frame->vertex_count,
                                                   frame->triangle_count));
    }
  }
  return result;
}
