// Mesh models: a transform node that places the model, resources (a material and six
// stage textures each) and a hierarchy of frames (mesh frames, bones and helpers),
// loaded from VMH or VMX files. All mesh frames share one vertex buffer and the
// device's buffer of sequential indices, so a frame is one indexed draw. Frames are
// updated from the hierarchy, culled against a frustum, skinned on the processor or
// laid out for a skinning vertex shader, and drawn resource by resource.
//
// The game reads and writes some fields of the model and frame records directly:
// the layouts below are part of the interface.
#pragma once

#include <kzzga.h>

#include "vyrbuffer.h"
#include "vyrdeclaration.h"
#include "vyrdepict.h"
#include "vyrfrustum.h"
#include "vyrshader.h"

#define VYR_VMH_NAME_SIZE 64u
#define VYR_VMH_STAGES 6u
#define VYR_VMH_STAGE_NAME_SIZE 260u

// Load flags: the low 16 bits are the caller's.
#define VYR_VMH_KEEP_STAGE_NAMES 0x1u  // keep the stage-name blocks after loading textures
#define VYR_VMH_FROM_FILE 0x10000u
#define VYR_VMH_CLONE 0x20000u
#define VYR_VMH_BLEND_WEIGHTS 0x80000u

// File flags of a VMH header.
#define VYR_VMH_VERTEX_36 0x1u     // 36-byte vertices (with a diffuse colour)
#define VYR_VMH_VERTEX_PLUS1 0x2u  // 12 more bytes a vertex
#define VYR_VMH_VERTEX_PLUS2 0x4u  // 12 more bytes a vertex
// File flags of a VMX header: the model has no blend weights.
#define VYR_VMX_NO_BLEND 0xFFFFu

// Frame types.
#define VYR_VMH_FRAME_MESH 0u
#define VYR_VMH_FRAME_HELPER 1u
#define VYR_VMH_FRAME_BONE 2u  // as the VMX loader marks bones

enum VYRVMHBLEND_TYPE : DWORD {
  VYRVMHBLEND_NONE = 0,
  VYRVMHBLEND_SOFTWARE = 1,       // vertices as in the file, skinned on the processor
  VYRVMHBLEND_INDEXED_SHADER = 4  // blend indices and weights behind each vertex
};

#pragma pack(push, 1)
// Four weights and the palette slots they belong to; slot 0 has no influence.
struct __VYRVMHBLEND {
  float weights[4];
  BYTE indices[4];
};
#pragma pack(pop)
static_assert(sizeof(__VYRVMHBLEND) == 20, "blend-weight record");

struct __VYRVMHRESOURCE {
  DWORD value;  // carried, not interpreted
  D3DMATERIAL9 material;
  DWORD index;  // the resource's own position
  char name[VYR_VMH_NAME_SIZE];
  void* textures[VYR_VMH_STAGES];                // what drawing sets; no references of their own
  void* loaded_textures[VYR_VMH_STAGES];         // one reference each
  char (*stage_names)[VYR_VMH_STAGE_NAME_SIZE];  // six texture file names, or null
};

struct __VYRVMHFRAME {
  // The fixed fields of a VMH frame record, in file order.
  DWORD id;
  DWORD parent_id;
  LONG bone_index;  // -1: not a bone
  DWORD type;
  DWORD skinned;
  DWORD hidden;
  DWORD resource_index;
  DWORD triangle_count;
  DWORD vertex_count;
  __KZMATRIX rest_local;
  __KZMATRIX second;
  __KZMATRIX bone_offset;
  __KZVECTOR rest_position;
  float rest_rotation[4];  // quaternion x, y, z, w
  __KZVECTOR rest_scale;
  __KZVECTOR box_minimum;
  __KZVECTOR box_maximum;
  __KZVECTOR sphere_centre;
  float unused_floats[3];
  float sphere_radius;
  BYTE unused_bytes[8];
  // Filled by the loader and the update.
  char name[VYR_VMH_NAME_SIZE];
  DWORD index;       // position in the frame array
  __KZMATRIX local;  // relative to the parent; reset to the rest matrix, set by animations
  __KZMATRIX world;  // local x parent matrix: frame space to model space
  __KZMATRIX draw;   // world x the node's world (a skinned frame: the node's world)
  __KZMATRIX skin;   // bone offset x world (bones)
  __KZMATRIX second_transposed;
  __KZMATRIX* palette_tm;  // owned; applied after the local matrix, or null
  __VYRVMHFRAME* parent;
  __KZMATRIX* parent_matrix;  // normally the parent's world matrix
  DWORD visible;
  BYTE* vertices;           // vertex_count x file vertex size (mesh frames)
  __VYRVMHBLEND* blends;    // vertex_count records (skinned mesh frames)
  DWORD first_vertex;       // in the model's vertex buffer
  __KZVECTOR* box_corners;  // eight, in frame space
  __VYRVMHFRAME* next;      // in the frame's list or in the bone chain
  // The inputs world, draw and skin were last computed from: an update that finds them
  // unchanged leaves the frame as it is. world, draw and skin are the update's alone.
  __KZMATRIX updated_local;
  __KZMATRIX updated_parent;
  __KZMATRIX updated_palette;
  const __KZMATRIX* updated_parent_source;  // where the parent matrix was read
  DWORD updated_node_stamp;                 // the model's node stamp then; 0: compute anew
  DWORD recomputed_pass;                    // the model's last update pass that computed them
  // The box as the point test last placed it with draw: a point on each face, the face's
  // outward normal and its squared length. A test finds draw unchanged and reuses them.
  __KZMATRIX placed_draw;
  __KZVECTOR placed_points[6];
  __KZVECTOR placed_normals[6];
  float placed_lengths[6];
  DWORD placed;  // 0: place anew
};
static_assert(offsetof(__VYRVMHFRAME, name) == 328, "the file's fixed frame fields come first");

// A model, description "VYRIVMH", kind 0xff761211 for VMH and VMX alike.
struct __VYRVMHMODEL {
  KZINTERFACE header;
  VYRDEPICTFIELDS depict;
  DWORD file_flags;
  DWORD load_flags;
  DWORD vertex_size;       // in the vertex buffer
  DWORD file_vertex_size;  // in the frames' own arrays
  DWORD blend_type;        // VYRVMHBLEND_TYPE
  VYRIVD* declaration;     // one reference
  VYRIIB* index_buffer;    // the device's sequential indices; one reference
  VYRIVB* vertex_buffer;
  DWORD triangle_count;
  DWORD vertex_count;
  DWORD largest_vertex_count;  // of one frame
  DWORD resource_count;
  __VYRVMHRESOURCE* resources;
  DWORD frame_count;
  __VYRVMHFRAME* frames;  // file order; frame 0 is the root
  DWORD bone_count;
  DWORD* list_counts;          // per list: the mesh frames of each resource, then (VMH) helpers
  __VYRVMHFRAME** list_heads;  // the lists, chained through the frames' next field
  __VYRVMHFRAME* first_bone;   // the bone chain, in file order
  __KZMATRIX* palette;         // bone_count matrices
  DWORD visible_count;
  DWORD list_count;  // resource count + 1 (VMH: the helper list), or resource count (VMX)
  // The node's world matrix as the updates last saw it, and a stamp that changes with it.
  __KZMATRIX updated_node_world;
  DWORD node_stamp;
  DWORD update_pass;  // counts the updates
  // Counts the updates and resets that changed a frame's draw matrix. The point test's
  // grid of the frames' boxes (owned, null until a test builds it) holds while it stays.
  DWORD draw_changes;
  struct __VYRVMHBOXGRID* box_grid;
};

// Called in place of setting the world transform of a frame before it is drawn.
typedef int (*VYRVMHDRAWCALLBACK)(__VYRVMHFRAME* frame, __KZMATRIX* draw_matrix);
// Frame search: non-zero when the frame matches the key.
typedef int (*VYRVMHFINDPREDICATE)(__VYRVMHFRAME* frame, const void* key);

// ---- loading and lifetime ----
// A model from a VMH image; registered, reference count 1. Every count, length and
// index is checked against the data: a broken image logs the reason and fails with
// nothing left behind and `out` untouched.
VYRAPI int VYRCreateVMH(void** out, const void* data, DWORD size, DWORD load_flags);
// Reads the file from the archive (null: disk) and creates the model with the load
// flags' low 16 bits and VYR_VMH_FROM_FILE. The same bytes with the same flags are parsed
// once: later loads copy the model kept from the first (the log adds "Add reference"),
// each with its own frames, vertices, buffers and textures; the last one closed frees it.
VYRAPI int VYRLoadVMH(void** out, __KZZGA* archive, const char* file_name, DWORD load_flags);
VYRAPI int VYRCloseVMH(void* model);
// VYROBJEVENT_CLOSE closes it; 1 for every code, 0 for null.
VYRAPI int VYREventVMH(void* model, DWORD code, KZITEM parameter);
// Own frames, resources and vertices; shares declaration, buffers and textures by reference.
VYRAPI int VYRCloneVMH(void** out, __VYRVMHMODEL* source);
// Loads each resource's stage textures from prefix + file name, shared by name.
VYRAPI int VYRVMHLoadTexture(__VYRVMHMODEL* model, __KZZGA* archive, const char* prefix);

// ---- buffers and declaration ----
VYRAPI int VYRVMHSetVertexDeclaration(__VYRVMHMODEL* model, VYRIVD* declaration);
// Built-in declaration 0 to 7; a larger index leaves the declaration as it is.
VYRAPI int VYRVMHSetSysVertexDeclaration(__VYRVMHMODEL* model, DWORD index);
// The vertex buffer of all mesh frames and the shared index buffer. 0 without
// vertices, when a buffer cannot be made, or when a frame has more vertices than
// 16-bit indices reach.
VYRAPI int VYRVMHCreateBuffer(__VYRVMHMODEL* model, DWORD blend_type, int dynamic);

// ---- frames ----
// Rest matrices, identity world and draw matrices, visibility from the hidden flags.
VYRAPI int VYRVMHReset(__VYRVMHMODEL* model);
VYRAPI int VYRVMHUpdate(__VYRVMHMODEL* model);
// The update with visibility from sphere tests; the visible frame count. A null
// frustum makes it VYRVMHUpdate.
VYRAPI int VYRVMHUpdateFrustum(__VYRVMHMODEL* model, VYRIFRUSTUM* frustum);
// An owned copy of the matrix, applied after the frame's local matrix; null drops it.
VYRAPI int VYRVMHFrameSetPaletteTM(__VYRVMHFRAME* frame, const __KZMATRIX* matrix);
// Frame 0 built on the caller's matrix (which must outlive its use), or with null on
// its own rest matrix again.
VYRAPI int VYRVMHSetParentTM(__VYRVMHMODEL* model, __KZMATRIX* matrix);
VYRAPI __VYRVMHFRAME* VYR_vmh_FindFrame(__VYRVMHFRAME* frames, DWORD count, const void* key,
                                        VYRVMHFINDPREDICATE predicate);
// Key: a pointer to a DWORD id.
VYRAPI int VYR_vmh_cbx_FindID(__VYRVMHFRAME* frame, const void* key);
// Key: a name, compared exactly.
VYRAPI int VYR_vmh_cbx_FindName(__VYRVMHFRAME* frame, const void* key);
// 1 when the point lies in the frame's box under its draw matrix (0.001 of slack), the
// box's last face's outward normal (its minimum-x side) in `normal`, which is left
// alone on a miss.
VYRAPI int VYRVMHFrameCollision(__VYRVMHFRAME* frame, const __KZVECTOR* point, __KZVECTOR* normal);
// The first of frames 1 and up whose box holds the point, or null; its normal as above.
VYRAPI __VYRVMHFRAME* VYRVMHGetCollisionFrame(__VYRVMHMODEL* model, const __KZVECTOR* point, __KZVECTOR* normal);
// The highest of the frame's triangles strictly around the point seen from above, 0
// when none is.
VYRAPI float VYRVMHGetFrameHeight(__VYRVMHMODEL* model, __VYRVMHFRAME* frame, const __KZVECTOR* point);
VYRAPI DWORD VYRVMHGetVisibleFramesCount(__VYRVMHMODEL* model);

// ---- drawing ----
VYRAPI int VYRVMHStageSetResource(__VYRVMHMODEL* model, DWORD resource);
VYRAPI int VYRVMHStageDraw(__VYRVMHMODEL* model, DWORD resource, VYRVMHDRAWCALLBACK callback);
VYRAPI int VYRVMHStageDrawUP(__VYRVMHMODEL* model, DWORD resource, VYRVMHDRAWCALLBACK callback);
VYRAPI int VYR_vmh_StageDraw(__VYRVMHFRAME* first);
VYRAPI int VYR_vmh_StageDraw_Callback(__VYRVMHFRAME* first, VYRVMHDRAWCALLBACK callback);
VYRAPI int VYR_vmh_StageDrawUP(__VYRVMHFRAME* first, __VYRVMHMODEL* model);
VYRAPI int VYR_vmh_StageDrawUP_Callback(__VYRVMHFRAME* first, __VYRVMHMODEL* model, VYRVMHDRAWCALLBACK callback);
// From the buffers; 0 when nothing is visible, else the result of the last draw.
VYRAPI int VYRVMHDraw(__VYRVMHMODEL* model, VYRVMHDRAWCALLBACK callback);
// Through an effect: every pass of the technique draws every resource list; the
// callback sets the frame's matrices on the effect. A null shader: VYRVMHDraw.
VYRAPI int VYRVMHDrawShader(__VYRVMHMODEL* model, VYRISHADER* shader, D3DXHANDLE technique,
                            VYRVMHDRAWCALLBACK callback);
// From the frames' own vertices.
VYRAPI int VYRVMHDrawUP(__VYRVMHMODEL* model, VYRVMHDRAWCALLBACK callback);
VYRAPI int VYRVMHRender(__VYRVMHMODEL* model);
VYRAPI int VYRVMHRenderUP(__VYRVMHMODEL* model);
// Every resource list up to the first empty one in a black material, each frame under
// its draw matrix times `matrix`; `texture` goes on the stage numbered as the resource.
// It binds the model's buffers; 0 for a model without them.
VYRAPI int VYRVMHStageDrawShadow(void* texture, __VYRVMHMODEL* model, const __KZMATRIX* matrix);
// Processor skinning of the visible mesh frames into the vertex buffer.
VYRAPI int VYR_vmh_UpdateSkinned(__VYRVMHMODEL* model);
// Skins a frame's vertices into a temporary array and draws them from it.
VYRAPI int VYR_vmh_DrawSkinningUP(__VYRVMHMODEL* model, __VYRVMHFRAME* frame);
// That stage's current texture of every resource, without a reference; stages past 5
// do nothing.
VYRAPI int VYRVMHSetTexStageTexture(__VYRVMHMODEL* model, DWORD stage, void* texture);
