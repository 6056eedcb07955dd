#include "match/zyvsaobj.h"

#include <new>

#include "avatar/accessorymodels.h"
#include "avatar/avatarmodel.h"
#include "avatar/partloading.h"
#include "fx/zyvmesheffect.h"
#include "match/zyvpc.h"

namespace {

const int kGhostAlpha = 100;

}  // namespace

zyvSAObj::~zyvSAObj() {
  FreeEffects(&m_vecEffects);
  FreeEffects(&m_vecParts);
}

int zyvSAObj::IsKindOf(const ClassInfo* target) const { return classzyvSAObj.IsA(target); }

void zyvSAObj::FreeEffects(std::vector<zyvMeshEffect*>* effects) {
  for (zyvMeshEffect* effect : *effects) {
    if (effect == nullptr) continue;
    effect->Release();
    delete effect;
  }
  effects->clear();
}

zyvMeshEffect* zyvSAObj::Effect(size_t index) const {
  return index < m_vecEffects.size() ? m_vecEffects[index] : nullptr;
}

zyvActor* zyvSAObj::Create() {
  for (zyvMeshEffect* effect : m_vecEffects)
    if (effect != nullptr) effect->Create();
  return this;
}

int zyvSAObj::Release() {
  m_pOwner = nullptr;
  FreeEffects(&m_vecEffects);
  FreeEffects(&m_vecParts);
  return zyvActor::Release();
}

int zyvSAObj::Update(float seconds) {
  for (zyvMeshEffect* effect : m_vecEffects)
    if (effect != nullptr) effect->Update(seconds);
  return 1;
}

int zyvSAObj::Render(float seconds) {
  for (zyvMeshEffect* effect : m_vecEffects)
    if (effect != nullptr && effect->m_bVisible) effect->Render(seconds);
  return 1;
}

zyvMeshEffect* zyvSAObj::CopyFigure(const zyvActor* actor, int with_motion) {
  auto* copy = new (std::nothrow) zyvMeshEffect();
  if (copy == nullptr || actor == nullptr || actor->m_pMesh == nullptr || copy->m_pMesh == nullptr) return copy;
  const MeshResource& mesh = *actor->m_pMesh;
  if (mesh.Model() != nullptr) copy->m_pMesh->CloneMesh(mesh.Model(), mesh.m_strMeshFile.c_str());
  if (with_motion && mesh.Animation() != nullptr)
    copy->m_pMesh->CloneAnimation(mesh.Animation(), mesh.m_strAnimFile.c_str());
  return copy;
}

void zyvSAObj::CloneMesh(zyvSAObj* source) {
  if (source == nullptr) return;
  for (zyvMeshEffect* effect : source->m_vecEffects) m_vecEffects.push_back(CopyFigure(effect, 1));
}

void zyvSAObj::BuildTransformParts() {
  if (m_pOwner == nullptr) return;
  const zyvActor* figures[SA_GHOST_COUNT] = {m_pOwner, m_pOwner->m_pHand, m_pOwner->m_pAvatar, m_pOwner->m_pHelmet};
  zyvMeshEffect* parts[SA_GHOST_COUNT] = {};
  for (int i = 0; i < SA_GHOST_COUNT; ++i) {
    parts[i] = CopyFigure(figures[i], i != SA_GHOST_HELMET);
    if (parts[i] == nullptr) continue;
    parts[i]->SetAlpha(0, kGhostAlpha, 0);
    parts[i]->m_bVisible = 0;
    parts[i]->m_pFollow = m_pOwner;
  }
  zyvMeshEffect* body = parts[SA_GHOST_BODY];
  zyvMeshEffect* avatar = parts[SA_GHOST_AVATAR];
  if (body != nullptr && parts[SA_GHOST_HAND] != nullptr) BindPartFrame(parts[SA_GHOST_HAND], "Head", body, "Head");
  if (body != nullptr && avatar != nullptr) LinkPartFrame(avatar, "avatar_Bip01", body, "Head");
  if (avatar != nullptr && parts[SA_GHOST_HELMET] != nullptr)
    LinkPartFrame(parts[SA_GHOST_HELMET], "avatar_Bone01", avatar, "avatar_Bip01_HeadNub");
  for (zyvMeshEffect* part : parts)
    if (part != nullptr) m_vecParts.push_back(part);
}

void zyvSAObj::SetPose(float px, float py, float pz, float rx, float ry, float rz) {
  for (zyvMeshEffect* effect : m_vecEffects) {
    if (effect == nullptr) continue;
    effect->SetRotation(rx, ry, rz);
    effect->SetPosition(px, py, pz);
  }
}

void zyvSAObj::AttachToPlayer(zyvPC*) {}

void zyvSAObj::SetState(int state) { m_nState = state; }
