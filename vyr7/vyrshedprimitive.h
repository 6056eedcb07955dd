// Primitive sheds: ordered lists of primitives updated and drawn together. Each filed
// primitive carries a tag with a shed-wide id, a hidden flag and, optionally, an
// object whose world matrix it takes on every update.
#pragma once

#include "vyrprimitive.h"
#include "vyrvmh.h"

// The shed's record of one filed primitive, kept in the primitive's shed-tag field.
struct VYRSHEDTAG {
  DWORD id;
  DWORD hidden;  // 1: not drawn
  DWORD follow;  // 1: takes the followed object's world matrix on every update
  // With `follow` set, an object with the transform-node fields behind its header;
  // with it clear, the model frame whose box the primitive shows (or null).
  void* followed;
};

// A primitive shed, description "VYRISHEDPRIMITIVE".
struct VYRISHEDPRIMITIVE {
  KZINTERFACE header;
  __KZARRAY* primitives;  // in filing order, one reference each
  DWORD next_id;
  __VYRVMHMODEL* model;  // whose frame boxes the shed shows, with one reference; or null
  __KZARRAY* tags;       // the tags, in the order of the primitives
};

// An empty, registered shed; 0 for a null out or short memory.
VYRAPI int VYRCreateShedPrimitive(void** out);
// Out of the registry; one reference of every filed primitive released; freed.
VYRAPI int VYRCloseShedPrimitive(void* shed);
// VYROBJEVENT_CLOSE closes it; 1 for every code, 0 for null.
VYRAPI int VYREventShedPrimitive(void* shed, DWORD code, KZITEM parameter);
// Files the primitive with a new tag following `followed` when one is given; the
// caller's reference passes to the shed. The tag's id, or -1 (nothing filed, the
// reference stays the caller's) for a null shed or primitive, a primitive already
// filed in a shed, or short memory.
VYRAPI int VYRShedPrimitiveAddPrimitive(VYRISHEDPRIMITIVE* shed, VYRIPRIMITIVE* primitive, void* followed);
// Takes the primitive out (the ones behind it move up) and releases the shed's
// reference. With `unlink` set every primitive following it stops following; so do
// they when the removal releases its last reference. 0 when it is not filed.
VYRAPI int VYRShedPrimitiveRemovePrimitive(VYRISHEDPRIMITIVE* shed, VYRIPRIMITIVE* primitive, int unlink);
VYRAPI int VYRShedPrimitiveRemovePrimitiveByID(VYRISHEDPRIMITIVE* shed, DWORD id, int unlink);
// The primitive at a position, or null past the end.
VYRAPI VYRIPRIMITIVE* VYRShedPrimitiveGetPrimitive(VYRISHEDPRIMITIVE* shed, DWORD index);
// The same for an index the caller knows to be inside.
VYRAPI VYRIPRIMITIVE* VYRShedPrimitiveGetPrimitiveIn(VYRISHEDPRIMITIVE* shed, DWORD index);
// The first primitive with that tag id, or null.
VYRAPI VYRIPRIMITIVE* VYRShedPrimitiveGetPrimitiveByID(VYRISHEDPRIMITIVE* shed, DWORD id);
// Every following primitive takes its followed object's world matrix, and every
// frame box its frame's world matrix times the model's.
VYRAPI int VYRShedPrimitiveUpdate(VYRISHEDPRIMITIVE* shed);
// Renders the primitives that are not hidden, in filing order.
VYRAPI int VYRShedPrimitiveDraw(VYRISHEDPRIMITIVE* shed);
// Update, then draw.
VYRAPI int VYRShedPrimitiveRender(VYRISHEDPRIMITIVE* shed);

// One wire box per frame of the model, from the frame's box and coloured by frame:
// frame 0 `root` (white when 0), the others by type 0 to 3 (grey, magenta, cyan and
// blue for a 0 colour), black for any other type. Each box follows its frame; the
// shed holds the model until it closes or shows another one.
VYRAPI int VYRShedPrimitiveAddVMH(VYRISHEDPRIMITIVE* shed, __VYRVMHMODEL* model, D3DCOLOR root, D3DCOLOR type0,
                                  D3DCOLOR type1, D3DCOLOR type2, D3DCOLOR type3);
// Hides (visible 0) or shows the boxes of the frames of a type; type 255 only the
// first filed primitive, frame 0's box. Only while the shed shows a model.
VYRAPI int VYShedPrimitiveVisibleVMH(VYRISHEDPRIMITIVE* shed, DWORD type, int visible);
