#include "shell/uicmodelview.h"

#include <new>

namespace {

ModelViewEffectRender g_pfnEffectRender = nullptr;

__VYRVMHFRAME* FindFrame(zyvActor* actor, const char* name) {
  __VYRVMHMODEL* model = actor != nullptr ? actor->Model() : nullptr;
  if (model == nullptr || name == nullptr) return nullptr;
  return VYR_vmh_FindFrame(model->frames, model->frame_count, name, &VYR_vmh_cbx_FindName);
}

}  // namespace

void SetModelViewEffectRender(ModelViewEffectRender render) { g_pfnEffectRender = render; }

zyvUICModelView::zyvUICModelView() = default;

zyvUICModelView::~zyvUICModelView() = default;

int zyvUICModelView::IsKindOf(const ClassInfo* target) const { return classzyvUICModelView.IsA(target); }

void zyvUICModelView::Reset() {}

void zyvUICModelView::Release() {
  ClearModels();
  zyvUIComponent::Release();
}

void zyvUICModelView::Centre(float out[3]) const {
  out[0] = (m_vCorner[9] - m_vCorner[0]) * 0.5f + m_vCorner[0];
  out[1] = (m_vCorner[10] - m_vCorner[1]) * 0.5f + m_vCorner[1];
  out[2] = m_vCorner[2];
}

void zyvUICModelView::PlaceAtCentre(zyvActor* actor) {
  float centre[3];
  Centre(centre);
  actor->SetPosition(centre[0], centre[1], centre[2]);
}

void zyvUICModelView::LoadInto(zyvActor* actor, const char* mesh_archive, const char* mesh_file,
                               const char* texture_directory, const char* animation_archive,
                               const char* animation_file) {
  __KZZGA* archive = nullptr;
  if (!KZOpenZGA(&archive, mesh_archive)) archive = nullptr;
  actor->LoadMesh(archive, mesh_file, texture_directory, 0);
  if (archive != nullptr) KZCloseZGA(archive);
  archive = nullptr;
  if (!KZOpenZGA(&archive, animation_archive)) archive = nullptr;
  actor->LoadAnimation(archive, animation_file, 1);
  if (archive != nullptr) KZCloseZGA(archive);
}

zyvActor* zyvUICModelView::LoadModel(const char* mesh_archive, const char* mesh_file, const char* texture_directory,
                                     const char* animation_archive, const char* animation_file, float scale,
                                     float rx, float ry, float rz) {
  auto* actor = new (std::nothrow) zyvActor();
  if (actor == nullptr) return nullptr;
  LoadInto(actor, mesh_archive, mesh_file, texture_directory, animation_archive, animation_file);
  AddModel(actor, scale, rx, ry, rz);
  return actor;
}

void zyvUICModelView::AddModel(zyvActor* actor, float scale, float rx, float ry, float rz) {
  PlaceAtCentre(actor);
  actor->SetScale(scale, scale, scale);
  actor->SetRotation(rx, ry, rz);
  m_vModels.push_back(actor);
}

zyvActor* zyvUICModelView::GetModel(DWORD index) const {
  return index < m_vModels.size() ? m_vModels[index] : nullptr;
}

void zyvUICModelView::ClearModels() {
  for (zyvActor* actor : m_vModels) {
    actor->Release();
    delete actor;
  }
  m_vModels.clear();
}

void zyvUICModelView::SetYaw(float angle) {
  if (m_vModels.empty()) return;
  zyvActor* main = m_vModels[0];
  __KZVECTOR scale{};
  main->GetScale(&scale);
  PlaceAtCentre(main);
  main->SetScale(scale.x, scale.y, scale.z);
  main->SetRotation(0, angle, 0);
  for (zyvActor* actor : m_vModels) {
    PlaceAtCentre(actor);
    actor->SetRotation(0, angle, 0);
  }
}

void zyvUICModelView::MoveTo(int x, DWORD y) {
  if (m_vModels.empty()) return;
  SetPosition(static_cast<float>(x), static_cast<float>(y));
  for (zyvActor* actor : m_vModels) PlaceAtCentre(actor);
}

void zyvUICModelView::MoveAxis(int coordinate, int horizontal) {
  if (m_vModels.empty()) return;
  if (horizontal)
    SetPosition(static_cast<float>(coordinate), m_fY);
  else
    SetPosition(m_fX, static_cast<float>(coordinate));
  for (zyvActor* actor : m_vModels) PlaceAtCentre(actor);
}

void zyvUICModelView::SetAnimation(int unit, int reset, int loop) {
  for (zyvActor* actor : m_vModels) actor->SetAnimation(unit, reset, loop, 1);
}

void zyvUICModelView::AttachPart(zyvActor* base, const char* base_frame, zyvActor* part, const char* part_frame,
                                 int link) {
  __VYRVMHFRAME* bone = FindFrame(base, base_frame);
  __VYRVMHFRAME* hung = FindFrame(part, part_frame);
  if (bone == nullptr || hung == nullptr) return;
  if (link) {
    hung->parent = bone;
    hung->parent_id = bone->id;
    hung->parent_matrix = &bone->world;
  } else {
    hung->parent_matrix = &bone->world;
    VYRVMHFrameSetPaletteTM(hung, &bone->bone_offset);
  }
  VYRDEPICTFIELDS* node = base->m_pMesh != nullptr ? base->m_pMesh->Node() : nullptr;
  if (node != nullptr) part->SetPosition(node->position.x, node->position.y, node->position.z);
}

void zyvUICModelView::AttachModels(DWORD base, const char* base_frame, DWORD part, const char* part_frame, int link) {
  if (base >= m_vModels.size() || part >= m_vModels.size()) return;
  AttachPart(m_vModels[base], base_frame, m_vModels[part], part_frame, link);
}

void zyvUICModelView::ReloadModel(DWORD index, const char* mesh_archive, const char* mesh_file,
                                  const char* texture_directory, const char* animation_archive,
                                  const char* animation_file, float scale, float rx, float ry, float rz) {
  if (index >= m_vModels.size()) return;
  zyvActor* actor = m_vModels[index];
  LoadInto(actor, mesh_archive, mesh_file, texture_directory, animation_archive, animation_file);
  VYRDEPICTFIELDS* node = actor->m_pMesh != nullptr ? actor->m_pMesh->Node() : nullptr;
  if (node != nullptr) {
    __KZVECTOR angles{};
    actor->m_pMesh->GetRotation(&angles);
    actor->SetPosition(node->position.x, node->position.y, node->position.z);
    actor->SetRotation(angles.x, angles.y, angles.z);
  } else {
    actor->SetPosition(0, 0, 0);
    actor->SetRotation(rx, ry, rz);
  }
  actor->SetScale(scale, scale, scale);
}

void zyvUICModelView::Render3D(float seconds, int cell_shading) {
  if (!m_bVisible) return;
  VYRSetBackgroundColor(0xFF000000u);
  VYRTurnLighting(0);
  VYRTurnFog(0);
  VYRSetDefaultTransform();
  VYRTurnAlphaBlend(1);
  VYRTurnAlphaTest(1);
  for (zyvActor* actor : m_vModels) {
    if (actor->IsKindOf(&classzyvMeshEffect)) {
      if (g_pfnEffectRender != nullptr) g_pfnEffectRender(actor, seconds);
      // The pick test's first step brings the effect's frames up to date.
      float nearest = 1000.0f;
      actor->RayHit(nullptr, 0, 0, 0, 0, 0, 0, &nearest, nullptr, nullptr);
      continue;
    }
    actor->Draw(seconds, nullptr);
    if (cell_shading)
      VYRVMHDrawShader(actor->Model(), CellShadingEffect, CellShadingTechnique, &zyvActor::CellShadingCallback);
  }
  VYRTurnAlphaTest(0);
  VYRTurnAlphaBlend(0);
  VYRTurnLighting(0);
  VYRTurnFog(0);
}
