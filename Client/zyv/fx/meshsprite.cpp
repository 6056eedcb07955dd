/*
 * Builds sprites whose mesh is read from an archive or cloned from a loaded model, and keeps
 * loaded models by key so that later requests skip the files.
 */
#include "fx/meshsprite.h"

#include <new>

#include "kzzga.h"

AnimatedSprite* NewMeshSprite(const char* name, const char* archive_name, const char* mesh) {
  auto* sprite = new (std::nothrow) AnimatedSprite();
  if (sprite == nullptr) return nullptr;
  sprite->SetName(name);
  __KZZGA* archive = nullptr;
  KZOpenZGA(&archive, archive_name);
  sprite->LoadMesh(archive, mesh, ".\\Effects\\");
  KZCloseZGA(archive);
  return sprite;
}

AnimatedSprite* NewClonedSprite(const char* name, __VYRVMHMODEL* source, const char* mesh) {
  auto* sprite = new (std::nothrow) AnimatedSprite();
  if (sprite == nullptr) return nullptr;
  sprite->SetName(name);
  CloneActorMesh(sprite, source, mesh);
  return sprite;
}

int CloneActorMesh(zyvActor* actor, __VYRVMHMODEL* source, const char* name) {
  if (source == nullptr) return 0;
  // A mesh resource the actor already has is reused; one is made only when it is missing.
  if (actor->m_pMesh == nullptr) {
    if (!MeshResource::Create(&actor->m_pMesh)) return 0;
    actor->m_pMesh->Create();
  }
  return actor->m_pMesh->CloneMesh(source, name);
}

__VYRVMHMODEL* EffectMeshStore::Mesh(const char* archive_name, const char* mesh, const char* picture_folder) {
  // Windows file names cannot contain '|', so different triples cannot run together into one key.
  const std::string key = std::string(archive_name) + '|' + mesh + '|' + picture_folder;
  auto found = m_Meshes.find(key);
  if (found == m_Meshes.end()) {
    // The entry goes in before the load, so a failed load is remembered too: later calls return
    // its null model without opening the archive again. Map nodes do not move, so adding meshes
    // leaves earlier ones in place.
    found = m_Meshes.try_emplace(key).first;
    __KZZGA* archive = nullptr;
    KZOpenZGA(&archive, archive_name);
    found->second.LoadMesh(archive, mesh, picture_folder);
    KZCloseZGA(archive);
  }
  return found->second.Model();
}

void EffectMeshStore::Release() { m_Meshes.clear(); }

void TakeChildSettings(const zyvSpriteFx& emitter, AnimatedSprite* child) {
  child->m_fGrow = emitter.m_fChildGrow;
  child->m_nFadeMode = emitter.m_nChildFadeMode;
  child->m_nAlphaRef = emitter.m_nChildAlphaRef;
  child->m_nAlpha = static_cast<DWORD>(emitter.m_nChildAlpha);
}
