/*
 * Keeps transform nodes: creates and closes stand-alone ones and computes the world matrix for
 * whatever object carries the node fields behind its header. The owner sets local, parent and
 * position, then an update, direct or through the frame function, derives world from them.
 */
#include "vyrdepict.h"

#include <cstring>

#include "vyrdeviceinternal.h"
#include "vyrmathinternal.h"

namespace {

VYRDEPICTFIELDS *FieldsOf(void *object) { return &static_cast<VYRIDEPICT *>(object)->depict; }

}  // namespace

int VYRCreateDepict(void **out) {
  if (out == nullptr) return 0;
  auto *node = static_cast<VYRIDEPICT *>(KZ_MALLOC(1, sizeof(VYRIDEPICT)));
  if (node == nullptr) return 0;
  vyr::FillObjectHeader(node, sizeof(VYRIDEPICT), VYRSUBSET_DEPICT, "VYRIDEPICT", &VYRCloseDepict, &VYREventDepict,
                        &VYRRenderDepict);
  // Has to follow FillObjectHeader, which sets a frame function that does nothing and a reference
  // count of 1.
  KZInterfaceSetFuncFrame(node, &VYRFrameDepict);
  KZInterfaceSetReference(node, 0);
  VYRDepictInitialize(node);
  *out = node;
  return 1;
}

int VYRCloseDepict(void *node) {
  if (node == nullptr) return 0;
  KZFree(node);
  return 1;
}

int VYREventDepict(void *node, DWORD code, KZITEM /*parameter*/) {
  if (node == nullptr) return 0;
  if (code == VYROBJEVENT_CLOSE) VYRCloseDepict(node);
  return 1;
}

int VYRFrameDepict(void *node) { return VYRDepictUpdate(node); }

void *VYRDepictInitialize(void *object) {
  if (object == nullptr) return nullptr;
  VYRDEPICTFIELDS *depict = FieldsOf(object);
  vyr::Identity(&depict->world);
  vyr::Identity(&depict->parent);
  vyr::Identity(&depict->local);
  depict->position = __KZVECTOR{};
  depict->second_vector = __KZVECTOR{};
  return object;
}

int VYRDepictUpdate(void *object) {
  if (object == nullptr) return 0;
  VYRDEPICTFIELDS *depict = FieldsOf(object);
  vyr::Multiply(&depict->world, &depict->local, &depict->parent);
  // The position replaces the product's translation instead of adding to it: with position x 5
  // under a parent translated by 10, world._41 is 5. The parent contributes rotation and scale
  // only, and the position counts in world space.
  depict->world._41 = depict->position.x;
  depict->world._42 = depict->position.y;
  depict->world._43 = depict->position.z;
  return 1;
}

char *VYRDepictCopyName(void *object, char *buffer, DWORD length) {
  if (object == nullptr || buffer == nullptr) return nullptr;
  // strncpy itself pads a short name with zeros, but it must not read beyond the 64-byte field.
  // For a length of 100 it fills 64 bytes and the memset clears the other 36.
  strncpy(buffer, FieldsOf(object)->name, length > VYR_DEPICT_NAME_SIZE ? VYR_DEPICT_NAME_SIZE : length);
  if (length > VYR_DEPICT_NAME_SIZE) memset(buffer + VYR_DEPICT_NAME_SIZE, 0, length - VYR_DEPICT_NAME_SIZE);
  return buffer;
}

__KZMATRIX* VYR_math_matrix_RotationAngles(__KZMATRIX* out, const __KZVECTOR* angles) {
  if (out == nullptr || angles == nullptr) return nullptr;
  return vyr::RotationFromAngles(out, angles);
}
