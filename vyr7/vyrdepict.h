// Transform nodes ("depicts"): a name, the node's own matrix, its parent's
// matrix, the world matrix made from both, and a position. The same fields
// follow the header of every primitive and model, so the node operations work
// on all of them.
#pragma once

#include "vyrdevice.h"

#define VYR_DEPICT_NAME_SIZE 64u

// The fields of a node, right behind an object's header.
struct VYRDEPICTFIELDS {
  char name[VYR_DEPICT_NAME_SIZE];
  __KZMATRIX world;   // local x parent, with the position as translation
  __KZMATRIX parent;  // the owner's matrix
  __KZMATRIX local;   // the node's own rotation and scale
  __KZVECTOR position;
  __KZVECTOR
  second_vector;  // zero after initialisation; the update does not read it
};

// A stand-alone node, description "VYRIDEPICT".
struct VYRIDEPICT {
  KZINTERFACE header;
  VYRDEPICTFIELDS depict;
};

// A node with reference count 0, kept out of the device's registry; 0 for a
// null out or when memory is short.
VYRAPI int VYRCreateDepict(void **out);
VYRAPI int VYRCloseDepict(void *node);
// VYROBJEVENT_CLOSE closes it; 1 for every code, 0 for null.
VYRAPI int VYREventDepict(void *node, DWORD code, KZITEM parameter);
// VYRDepictUpdate, as the node's frame function.
VYRAPI int VYRFrameDepict(void *node);
// Identity world, parent and local, zero position and second vector, on any
// object that carries the node fields; returns it.
VYRAPI void *VYRDepictInitialize(void *object);
// world = local x parent, then the position into world's translation row; 0 for
// null.
VYRAPI int VYRDepictUpdate(void *object);
// At most `length` characters of the name, the rest of `length` zero-filled,
// with no terminator when the name fills it; the buffer, or null for a null
// node or buffer.
VYRAPI char *VYRDepictCopyName(void *object, char *buffer, DWORD length);
// The rotation about x, then y, then z (Rx x Ry x Rz) by the angles in radians, the
// one every node and placed object turns by; the out matrix, or null for null.
VYRAPI __KZMATRIX* VYR_math_matrix_RotationAngles(__KZMATRIX* out, const __KZVECTOR* angles);
