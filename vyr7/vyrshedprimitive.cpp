/*
 * Keeps primitives and their tags in two parallel arrays where one index names the same pair, so
 * filing and removal must change both arrays or neither. A tag ties its primitive to a matrix
 * source: another object, or a frame of the model the shed shows. An update writes those matrices
 * into the primitives and drawing uses whatever they hold, so moved sources show after an update.
 * The shed owns the tags and holds references to the primitives and the model.
 */
#include "vyrshedprimitive.h"

#include "vyrdeviceinternal.h"
#include "vyrmathinternal.h"

namespace {

DWORD Count(const VYRISHEDPRIMITIVE* shed) { return KZArrayGetSize(shed->primitives); }

VYRIPRIMITIVE* PrimitiveAt(const VYRISHEDPRIMITIVE* shed, DWORD index) {
  return reinterpret_cast<VYRIPRIMITIVE*>(KZArrayAt(shed->primitives, index));
}

VYRSHEDTAG* TagAt(const VYRISHEDPRIMITIVE* shed, DWORD index) {
  return reinterpret_cast<VYRSHEDTAG*>(KZArrayAt(shed->tags, index));
}

void StopFollowing(VYRISHEDPRIMITIVE* shed, const void* followed) {
  for (DWORD i = 0; i < Count(shed); ++i) {
    VYRSHEDTAG* tag = TagAt(shed, i);
    if (tag->followed != followed) continue;
    // Both fields are cleared: with follow at 0 and the pointer left in place, FrameOf would take
    // the object for a model frame.
    tag->follow = 0;
    tag->followed = nullptr;
  }
}

int RemoveAt(VYRISHEDPRIMITIVE* shed, DWORD index, int unlink) {
  VYRIPRIMITIVE* primitive = PrimitiveAt(shed, index);
  // Followers of a primitive that goes away with this release would read freed memory.
  if (unlink || KZInterfaceGetReference(primitive) <= 1) StopFollowing(shed, primitive);
  // The primitive may outlive this release through other holders, so its pointer to the tag goes
  // before the tag does. Both arrays then lose the same index, which keeps the later pairs
  // matched.
  primitive->shed_tag = nullptr;
  KZArrayErase(shed->primitives, index, 0);
  KZArrayErase(shed->tags, index, 1);
  KZInterfaceClose(primitive);
  return 1;
}

// The followed object's world matrix, from the transform-node fields behind its header.
const __KZMATRIX& WorldOf(const void* object) { return static_cast<const VYRIDEPICT*>(object)->depict.world; }

// A frame box's tag: filed without following, then given its frame.
__VYRVMHFRAME* FrameOf(const VYRSHEDTAG* tag) {
  return tag->follow ? nullptr : static_cast<__VYRVMHFRAME*>(tag->followed);
}

bool ShowsModel(const VYRISHEDPRIMITIVE* shed) {
  return shed->model != nullptr && KZInterfaceGetSubset(shed->model) == VYRSUBSET_VMH_MODEL;
}

D3DCOLOR BoxColour(const __VYRVMHFRAME& frame, D3DCOLOR root, const D3DCOLOR (&types)[4]) {
  static constexpr D3DCOLOR kDefaults[4] = {0xff808080u, 0xffff00ffu, 0xff00ffffu, 0xff0000ffu};
  // Index 0 is decided before the type, so the root frame's own type does not matter. For index 3,
  // type 2 and types[2] = 0 the result is kDefaults[2], 0xff00ffff.
  if (frame.index == 0) return root != 0 ? root : 0xffffffffu;
  if (frame.type >= 4) return 0xff000000u;
  return types[frame.type] != 0 ? types[frame.type] : kDefaults[frame.type];
}

// The boxes of the model's frames keep their last matrices and stop following.
void LetModelGo(VYRISHEDPRIMITIVE* shed) {
  if (shed->model == nullptr) return;
  // The tags point into the model's frames, so they are cleared before the reference is released,
  // which may free the model. The boxes themselves stay filed.
  for (DWORD i = 0; i < Count(shed); ++i)
    if (FrameOf(TagAt(shed, i)) != nullptr) TagAt(shed, i)->followed = nullptr;
  KZInterfaceClose(shed->model);
  shed->model = nullptr;
}

}  // namespace

int VYRCreateShedPrimitive(void** out) {
  if (out == nullptr || vyr::Device() == nullptr) return 0;
  auto* shed = static_cast<VYRISHEDPRIMITIVE*>(KZ_MALLOC(1, sizeof(VYRISHEDPRIMITIVE)));
  if (shed == nullptr) return 0;
  // A failure of the second call leaves just the first array to close. The null test below, like
  // the starting id and the empty model field, needs the block to come zero-filled.
  if (!KZCreateArray(&shed->primitives, 1) || !KZCreateArray(&shed->tags, 1)) {
    if (shed->primitives != nullptr) KZCloseArray(shed->primitives);
    KZFree(shed);
    return 0;
  }
  vyr::FillObjectHeader(shed, sizeof(VYRISHEDPRIMITIVE), VYRSUBSET_PRIMITIVE_SHED, "VYRISHEDPRIMITIVE",
                        &VYRCloseShedPrimitive, &VYREventShedPrimitive, &VYRRenderShedPrimitive);
  VYRDeviceAddInterface(shed);
  KZOutputTraceString(6, u"[+SHEDPRIMITIVE] Create.\n");
  *out = shed;
  return 1;
}

int VYRCloseShedPrimitive(void* object) {
  auto* shed = static_cast<VYRISHEDPRIMITIVE*>(object);
  if (shed == nullptr) return 0;
  VYRDeviceRemoveInterface(shed);
  const DWORD left = Count(shed);
  // While the device closes every object, the primitives may be gone already and the
  // releases do nothing: only the shed's own tags are touched then.
  const bool primitives_alive = KZInterfaceGetSignal() == 0;
  for (DWORD i = 0; i < left; ++i) {
    if (!primitives_alive) continue;
    PrimitiveAt(shed, i)->shed_tag = nullptr;
    KZInterfaceClose(PrimitiveAt(shed, i));
  }
  // Has to run while the tags are still in place, since it looks through them for frame boxes.
  if (primitives_alive) LetModelGo(shed);
  KZArrayEraseRange(shed->tags, 0, KZ_ARRAY_NOT_FOUND, 1);
  KZCloseArray(shed->tags);
  KZCloseArray(shed->primitives);
  KZOutputTraceString(6, u"[+SHEDPRIMITIVE] Closed. (Left primitives: %d)\n", left);
  KZFree(shed);
  return 1;
}

int VYREventShedPrimitive(void* shed, DWORD code, KZITEM /*parameter*/) {
  if (shed == nullptr) return 0;
  if (code == VYROBJEVENT_CLOSE) VYRCloseShedPrimitive(shed);
  return 1;
}

int VYRShedPrimitiveAddPrimitive(VYRISHEDPRIMITIVE* shed, VYRIPRIMITIVE* primitive, void* followed) {
  if (shed == nullptr || primitive == nullptr || primitive->shed_tag != nullptr) return -1;
  auto* tag = static_cast<VYRSHEDTAG*>(KZ_MALLOC(1, sizeof(VYRSHEDTAG)));
  if (tag == nullptr) return -1;
  // The counter moves on after both arrays have taken their entry, so a failed filing uses up no
  // id. Removal does not hand ids back.
  tag->id = shed->next_id;
  tag->follow = followed != nullptr ? 1 : 0;
  tag->followed = followed;
  if (!KZArrayAdd(shed->primitives, reinterpret_cast<KZITEM>(primitive))) {
    KZFree(tag);
    return -1;
  }
  if (!KZArrayAdd(shed->tags, reinterpret_cast<KZITEM>(tag))) {
    // Undoes the first add; otherwise the arrays would differ in length and later pairs would be
    // mismatched.
    KZArrayErase(shed->primitives, Count(shed) - 1, 0);
    KZFree(tag);
    return -1;
  }
  ++shed->next_id;
  primitive->shed_tag = tag;
  return static_cast<int>(tag->id);
}

int VYRShedPrimitiveRemovePrimitive(VYRISHEDPRIMITIVE* shed, VYRIPRIMITIVE* primitive, int unlink) {
  if (shed == nullptr || primitive == nullptr) return 0;
  const DWORD index = KZArrayFind(shed->primitives, reinterpret_cast<KZITEM>(primitive));
  return index != KZ_ARRAY_NOT_FOUND ? RemoveAt(shed, index, unlink) : 0;
}

int VYRShedPrimitiveRemovePrimitiveByID(VYRISHEDPRIMITIVE* shed, DWORD id, int unlink) {
  if (shed == nullptr) return 0;
  // Ids and positions part after a removal: with ids 0, 1 and 2 filed and id 1 removed, id 2
  // stands at position 1.
  for (DWORD i = 0; i < Count(shed); ++i)
    if (TagAt(shed, i)->id == id) return RemoveAt(shed, i, unlink);
  return 0;
}

VYRIPRIMITIVE* VYRShedPrimitiveGetPrimitive(VYRISHEDPRIMITIVE* shed, DWORD index) {
  if (shed == nullptr || index >= Count(shed)) return nullptr;
  return PrimitiveAt(shed, index);
}

VYRIPRIMITIVE* VYRShedPrimitiveGetPrimitiveIn(VYRISHEDPRIMITIVE* shed, DWORD index) { return PrimitiveAt(shed, index); }

VYRIPRIMITIVE* VYRShedPrimitiveGetPrimitiveByID(VYRISHEDPRIMITIVE* shed, DWORD id) {
  if (shed == nullptr) return nullptr;
  for (DWORD i = 0; i < Count(shed); ++i)
    if (TagAt(shed, i)->id == id) return PrimitiveAt(shed, i);
  return nullptr;
}

int VYRShedPrimitiveUpdate(VYRISHEDPRIMITIVE* shed) {
  if (shed == nullptr) return 0;
  const bool shows_model = ShowsModel(shed);
  // Goes in filing order and includes hidden primitives. A primitive that follows one filed behind
  // it gets the matrix that one had before this update, because the followed one is refreshed
  // later in the loop.
  for (DWORD i = 0; i < Count(shed); ++i) {
    const VYRSHEDTAG* tag = TagAt(shed, i);
    VYRIPRIMITIVE* primitive = PrimitiveAt(shed, i);
    const __VYRVMHFRAME* frame = FrameOf(tag);
    if (shows_model && frame != nullptr)
      vyr::Multiply(&primitive->depict.world, &frame->world, &shed->model->depict.world);
    else if (tag->follow && tag->followed != nullptr)
      primitive->depict.world = WorldOf(tag->followed);
  }
  return 1;
}

int VYRShedPrimitiveDraw(VYRISHEDPRIMITIVE* shed) {
  if (shed == nullptr) return 0;
  for (DWORD i = 0; i < Count(shed); ++i)
    if (!TagAt(shed, i)->hidden) VYRPrimitiveRender(PrimitiveAt(shed, i));
  return 1;
}

int VYRShedPrimitiveRender(VYRISHEDPRIMITIVE* shed) {
  if (shed == nullptr) return 0;
  VYRShedPrimitiveUpdate(shed);
  return VYRShedPrimitiveDraw(shed);
}

int VYRShedPrimitiveAddVMH(VYRISHEDPRIMITIVE* shed, __VYRVMHMODEL* model, D3DCOLOR root, D3DCOLOR type0, D3DCOLOR type1,
                           D3DCOLOR type2, D3DCOLOR type3) {
  if (shed == nullptr || model == nullptr) return 0;
  const D3DCOLOR types[4] = {type0, type1, type2, type3};
  // Taken before the old model is let go: when the shed already shows this same model and holds
  // its last reference, the count goes 1, 2, 1 instead of reaching 0.
  KZInterfaceAddReference(model);
  LetModelGo(shed);
  for (DWORD i = 0; i < model->frame_count; ++i) {
    __VYRVMHFRAME& frame = model->frames[i];
    void* box = nullptr;
    // A box that cannot be made is skipped and the call still returns 1, so a box's position need
    // not equal its frame's index.
    if (!VYRCreatePrimitiveWireBox(&box, VYRGetSysVertexDeclaration(1))) continue;
    auto* primitive = static_cast<VYRIPRIMITIVE*>(box);
    // Filing below passes no followed object, which leaves follow at 0; the frame pointer set
    // afterwards is what makes FrameOf recognise the box.
    VYRPrimitiveWireBoxSetProperty(primitive, &frame.box_minimum.x, &frame.box_maximum.x,
                                   BoxColour(frame, root, types));
    // Filed, the box's reference is the shed's.
    if (VYRShedPrimitiveAddPrimitive(shed, primitive, nullptr) >= 0)
      primitive->shed_tag->followed = &frame;
    else
      KZInterfaceClose(primitive);
  }
  shed->model = model;
  return 1;
}

int VYShedPrimitiveVisibleVMH(VYRISHEDPRIMITIVE* shed, DWORD type, int visible) {
  if (shed == nullptr || !ShowsModel(shed)) return 0;
  const DWORD hidden = visible ? 0 : 1;
  if (type == 255) {
    if (Count(shed) != 0) TagAt(shed, 0)->hidden = hidden;
    return 1;
  }
  for (DWORD i = 0; i < Count(shed); ++i) {
    VYRSHEDTAG* tag = TagAt(shed, i);
    const __VYRVMHFRAME* frame = FrameOf(tag);
    // Frame 0's box takes part here too when its frame has the asked type; primitives without a
    // frame are passed over.
    if (frame != nullptr && frame->type == type) tag->hidden = hidden;
  }
  return 1;
}
