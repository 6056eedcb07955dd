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

void TakeChildSettings(const zyvSpriteFx& emitter, AnimatedSprite* child) {
  child->m_fGrow = emitter.m_fChildGrow;
  child->m_nFadeMode = emitter.m_nChildFadeMode;
  child->m_nAlphaRef = emitter.m_nChildAlphaRef;
  child->m_nAlpha = static_cast<DWORD>(emitter.m_nChildAlpha);
}
