/*
 * Owns a model with an optional animation and takes them through loading or cloning, updating and
 * drawing. The model pointer is kept three times, as the model, as the base class's handle and as
 * the transform node, and the methods here set and clear the three together. Update and Draw share
 * a flag that keeps one frame from advancing the animation twice.
 */
#include "shell/meshresource.h"

#include <new>

#include "shell/cameraresource.h"

void MeshDepict::GetRotation(__KZVECTOR* out) const {
  if (Node() != nullptr && out != nullptr) *out = Node()->second_vector;
}

MeshResource::MeshResource() : ResourceObject(RESOURCE_KIND_MESH, "VMH") {}

int MeshResource::Create(MeshResource** out) {
  auto* holder = new (std::nothrow) MeshResource();
  if (holder == nullptr) return 0;
  *out = holder;
  return 1;
}

int MeshResource::Create() {
  // On a fresh holder this publishes a null model; LoadMesh and CloneMesh set both pointers again
  // once there is one.
  m_pHandle = m_pModel;
  m_pDepict = m_pModel;
  return 1;
}

int MeshResource::Close() {
  int result = 1;
  // A name without an object (a failed load) leaves a null, which the close ignores.
  if (!m_strMeshFile.empty()) result = KZInterfaceClose(m_pModel);
  if (!m_strAnimFile.empty()) KZInterfaceClose(m_pAnimation);
  KZInterfaceClose(m_pExtra);
  m_pModel = nullptr;
  m_pAnimation = nullptr;
  m_pExtra = nullptr;
  m_pHandle = nullptr;
  m_pDepict = nullptr;
  // With the names cleared, a repeated Close skips the named objects and returns 1.
  m_strMeshFile.clear();
  m_strAnimFile.clear();
  return result;
}

int MeshResource::LoadMesh(__KZZGA* archive, const char* file_name, const char* texture_directory, DWORD load_flags) {
  if (file_name == nullptr) return 0;
  // The old model goes before the new one is read, so a failed load leaves the holder with the new
  // file name and no model.
  KZInterfaceClose(m_pModel);
  m_pModel = nullptr;
  m_pHandle = m_pDepict = nullptr;
  m_strMeshFile = file_name;
  void* model = nullptr;
  if (!VYRLoadVMH(&model, archive, m_strMeshFile.c_str(), load_flags)) return 0;
  m_pModel = static_cast<__VYRVMHMODEL*>(model);
  VYRVMHLoadTexture(m_pModel, archive, texture_directory);
  // The declaration depends on a flag of the loaded model, so it can be chosen only after the load
  // has succeeded.
  VYRVMHSetSysVertexDeclaration(m_pModel, (m_pModel->file_flags & 1u) != 0 ? 5 : 4);
  VYRVMHCreateBuffer(m_pModel, VYRVMHBLEND_SOFTWARE, (load_flags & 4u) != 0 ? 1 : 0);
  m_pHandle = m_pDepict = m_pModel;
  return 1;
}

int MeshResource::LoadAnimation(__KZZGA* archive, const char* file_name, DWORD load_flags) {
  if (file_name == nullptr) return 0;
  VYRCloseVAN(m_pAnimation);
  m_pAnimation = nullptr;
  m_strAnimFile = file_name;
  void* animation = nullptr;
  if (!VYRLoadVAN(&animation, archive, m_strAnimFile.c_str(), load_flags)) return 0;
  m_pAnimation = static_cast<__VYRVANANIMATION*>(animation);
  // Linking happens only here and in CloneAnimation, so the model has to be in place before its
  // animation.
  if (m_pModel != nullptr) VYRVANLinkVMH(m_pAnimation, m_pModel, 1);
  return 1;
}

int MeshResource::CloneMesh(__VYRVMHMODEL* source, const char* name) {
  if (source == nullptr || name == nullptr) return 0;
  // The holder's own model is closed first, so `source` must belong to another holder.
  VYRCloseVMH(m_pModel);
  m_pModel = nullptr;
  m_pHandle = m_pDepict = nullptr;
  // No file is read under this name, but Close closes the model only while the name is non-empty,
  // so a clone needs one too.
  m_strMeshFile = name;
  void* clone = nullptr;
  if (!VYRCloneVMH(&clone, source)) return 0;
  m_pModel = static_cast<__VYRVMHMODEL*>(clone);
  m_pHandle = m_pDepict = m_pModel;
  return 1;
}

int MeshResource::CloneAnimation(__VYRVANANIMATION* source, const char* name) {
  if (source == nullptr || name == nullptr) return 0;
  VYRCloseVAN(m_pAnimation);
  m_pAnimation = nullptr;
  m_strAnimFile = name;
  void* clone = nullptr;
  if (!VYRCloneVAN(&clone, source)) return 0;
  m_pAnimation = static_cast<__VYRVANANIMATION*>(clone);
  if (m_pModel != nullptr) VYRVANLinkVMH(m_pAnimation, m_pModel, 1);
  return 1;
}

void MeshResource::SelectAnimation(DWORD index, int reset) {
  __VYRVANANIMATION* animation = m_pAnimation;
  if (animation == nullptr) return;
  // An index past the units changes nothing here, yet a reset below still rewinds the unit that
  // stays current.
  if (index < animation->unit_count) {
    animation->current_index = index;
    animation->current = &animation->units[index];
    animation->blending = 0;
  }
  if (!reset) return;
  VYRVMHReset(m_pModel);
  __VYRVANUNIT* unit = animation->current;
  if (unit != nullptr) unit->time = unit->reverse ? unit->end : unit->start;
}

// The animation advances first, then the transform node and last the model's frames, so that the
// frames are worked out from this step's values.
void MeshResource::UpdateSteps(float seconds) {
  if (m_pAnimation != nullptr) VYRVANUpdate(m_pAnimation, seconds);
  // A holder without a model has nothing to place (the engine would answer 0 to each).
  if (m_pDepict != nullptr) VYRDepictUpdate(m_pDepict);
  if (m_pModel == nullptr) return;
  if (m_pCamera != nullptr)
    VYRVMHUpdateFrustum(m_pModel, m_pCamera->m_pFrustum);
  else
    VYRVMHUpdate(m_pModel);
}

int MeshResource::Update(float seconds) {
  UpdateSteps(seconds);
  m_bUpdated = 1;
  return 1;
}

int MeshResource::Draw(float seconds, VYRVMHDRAWCALLBACK callback) {
  // After an Update, `seconds` is ignored because that step already counted. A second draw without
  // another Update finds the flag cleared and advances by its own `seconds`.
  if (!m_bUpdated) UpdateSteps(seconds);
  int result = VYRVMHDraw(m_pModel, callback);
  m_bUpdated = 0;
  return result;
}

int MeshResource::IsAnimationOutside() const {
  if (m_pAnimation == nullptr || m_pAnimation->current == nullptr) return 0;
  const __VYRVANUNIT* unit = m_pAnimation->current;
  if (unit->loop) return 0;
  // The end is exclusive: a unit running from 0 to 2 is inside at 1.9 and outside at 2.
  return unit->time < unit->start || unit->time >= unit->end ? 1 : 0;
}
