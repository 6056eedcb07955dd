#include "match/eventgroup.h"

#include <new>

#include "fx/zyvcube100t.h"

EventGroup::~EventGroup() { EventGroup::Release(); }

void EventGroup::CreateEventObjects(INT count, __VYRVMHMODEL* map_model) {
  for (INT i = 0; i < count; ++i) {
    auto* block = new (std::nothrow) zyvEventObj();
    if (block == nullptr) continue;
    block->m_pMatchWorld = m_pMatchWorld;
    if (!block->Load(i, map_model)) {
      delete block;
      continue;
    }
    block->m_nSeq = static_cast<INT>(m_Events.size());
    m_Events.push_back(block);
  }
}

int EventGroup::Render(float seconds) {
  for (zyvEventObj* block : m_Events) block->Draw(seconds, nullptr);
  for (zyvEventObj* block : m_Events)
    if (block->m_pEffect != nullptr) block->m_pEffect->Render(seconds);
  return 1;
}

void EventGroup::Trigger(INT player_id, INT index, INT crack) {
  if (index < 0 || index >= static_cast<INT>(m_Events.size())) return;
  m_Events[index]->Trigger(player_id, crack);
}

void EventGroup::ResetToLoaded() {
  for (zyvEventObj* block : m_Events) block->ResetToLoaded();
}

void EventGroup::DropAll(zyvActor* user, INT crack) {
  for (zyvEventObj* block : m_Events) {
    block->m_nCrack = crack;
    block->m_bArmed = 1;
    block->OnHit(user, nullptr, nullptr);
  }
}

int EventGroup::Release() {
  for (zyvEventObj* block : m_Events) {
    block->Release();
    delete block;
  }
  m_Events.clear();
  return zyvActor::Release();
}

int EventGroup::Update(float seconds) {
  for (zyvEventObj* block : m_Events) block->Update(seconds);
  return 1;
}

void EventGroup::OnHit(zyvActor* hitter, __KZVECTOR* position, const __KZVECTOR* vector) {
  for (zyvEventObj* block : m_Events) block->OnHit(hitter, position, vector);
}

zyvActor* EventGroup::CollisionTest(zyvActor* mover, __KZVECTOR* position, float size, __KZVECTOR* out_normal,
                                    void* extra) {
  for (zyvEventObj* block : m_Events)
    if (zyvActor* hit = block->CollisionTest(mover, position, size, out_normal, extra)) return hit;
  return nullptr;
}

zyvActor* EventGroup::RayHit(VYRIPICKRAY* ray, float ox, float oy, float oz, float dx, float dy, float dz,
                             float* nearest, zyvActor* skip, __KZVECTOR* out_normal) {
  for (zyvEventObj* block : m_Events)
    if (zyvActor* hit = block->RayHit(ray, ox, oy, oz, dx, dy, dz, nearest, skip, out_normal)) return hit;
  return nullptr;
}
