/*
 * Keeps one hammer per attacking player and a shared cut-in, and passes updates, drawing and
 * states on to them. Load makes the template whose mesh AddPlayer copies, so it belongs before the
 * first AddPlayer. Afterwards a hammer is found by its owner's id. The manager owns the hammers,
 * the template and the cut-in, while the worlds and players it points to belong to others.
 */
#include "match/specialattack.h"

#include <cstdlib>
#include <new>

#include "fx/zyvsascenefx.h"
#include "match/matchworld.h"
#include "match/zyvpc.h"
#include "match/zyvsahammer.h"
#include "shell/soundmanager.h"

namespace {

// The match world's character of `player_id`: the local one, else the first remote one
// of that id (an empty entry ends the search, as it does for the protocol client).
zyvPC* FindMatchCharacter(const MatchWorld* world, INT player_id) {
  if (world == nullptr) return nullptr;
  zyvPC* local = world->m_pLocalPlayer;
  if (local != nullptr && local->m_nPlayerId == player_id) return local;
  for (zyvPC* pc : world->m_vRemotePlayers) {
    if (pc == nullptr) return nullptr;
    if (pc->m_nPlayerId == player_id) return pc;
  }
  return nullptr;
}

void FreeHammer(zyvSAHammer* hammer) {
  if (hammer == nullptr) return;
  hammer->Release();
  delete hammer;
}

}  // namespace

SpecialAttackManager::SpecialAttackManager() { SetName("zyvSpecialAttack"); }

// Whatever an earlier Release freed is null or gone from the list by now, so it is not freed
// twice.
SpecialAttackManager::~SpecialAttackManager() { Release(); }

void SpecialAttackManager::Load(int skip_template, int cut_in_index) {
  // A cut-in that exists is kept, so a second Load with another index does not change its picture.
  if (m_pCutIn == nullptr && cut_in_index != 0) {
    m_pCutIn = new (std::nothrow) zyvSASceneFx();
    if (m_pCutIn != nullptr) m_pCutIn->Load(cut_in_index);
  }
  if (skip_template == 0 && m_pTemplate == nullptr) {
    m_pTemplate = new (std::nothrow) zyvSAHammer();
    if (m_pTemplate != nullptr) m_pTemplate->Create();
    if (g_pSoundManager != nullptr) g_pSoundManager->Load(SA_STRIKE_SOUND, 0, 0, 0);
  }
}

int SpecialAttackManager::Update(float seconds) {
  if (m_pCutIn != nullptr) m_pCutIn->Update(seconds);
  // Updating goes by m_bInUse and drawing by m_bActive, so a hammer can be updated without being
  // drawn.
  for (zyvSAHammer* hammer : m_vecHammers)
    if (hammer->m_bInUse == 1) hammer->Update(seconds);
  return 1;
}

int SpecialAttackManager::Render(float seconds) {
  for (zyvSAHammer* hammer : m_vecHammers)
    if (hammer->m_bActive == 1) hammer->Render(seconds);
  if (m_pCutIn != nullptr) m_pCutIn->Render(seconds);
  return 1;
}

int SpecialAttackManager::Release() {
  if (m_pCutIn != nullptr) {
    m_pCutIn->Release();
    delete m_pCutIn;
    m_pCutIn = nullptr;
  }
  for (zyvSAHammer* hammer : m_vecHammers) FreeHammer(hammer);
  m_vecHammers.clear();
  FreeHammer(m_pTemplate);
  m_pTemplate = nullptr;
  // The base class's part goes last, after everything this class owns.
  return zyvActor::Release();
}

void SpecialAttackManager::ResetToLoaded() {
  for (zyvSAHammer* hammer : m_vecHammers) FreeHammer(hammer);
  // The freed pointers must leave the list; FindHammer then returns null and AddPlayer can give
  // the same player a new hammer.
  m_vecHammers.clear();
  if (m_pCutIn != nullptr) m_pCutIn->Stop();
}

zyvSAHammer* SpecialAttackManager::FindHammer(INT player_id) const {
  for (zyvSAHammer* hammer : m_vecHammers)
    if (hammer->m_nOwnerId == player_id) return hammer;
  return nullptr;
}

void SpecialAttackManager::AddPlayer(zyvPC* pc, int skip) {
  // The lookup by player id keeps a repeated call from adding a second hammer.
  if (pc == nullptr || FindHammer(pc->m_nPlayerId) != nullptr || skip != 0) return;
  auto* hammer = new (std::nothrow) zyvSAHammer();
  if (hammer == nullptr) return;
  hammer->CloneMesh(m_pTemplate);
  hammer->AttachToPlayer(pc);
  hammer->m_bInUse = 1;
  hammer->m_pWorld = m_pWorld;
  // From here the list owns the hammer, and Release or ResetToLoaded frees it.
  m_vecHammers.push_back(hammer);
}

void SpecialAttackManager::AddPlayer(MatchCharacter* character, INT skip) {
  // A character not found in the match world comes back as null, which the other overload ignores.
  if (character != nullptr) AddPlayer(FindMatchCharacter(m_pMatchWorld, character->GetPlayerId()), skip);
}

void SpecialAttackManager::SetState(INT player_id, INT state) {
  for (zyvSAHammer* hammer : m_vecHammers) {
    // The loop goes on after a match, so the state reaches each hammer with this owner.
    if (hammer->m_nOwnerId != player_id) continue;
    hammer->SetState(state);
    if (hammer->m_bOwnerLocal && state == SA_STATE_STRIKE && m_pCutIn != nullptr) m_pCutIn->SetStage(0);
  }
}

void SpecialAttackManager::ShowCutIn(float x, float y, float z, INT stage) {
  if (stage == 1 && g_pSoundManager != nullptr) {
    const __KZVECTOR at{x, y, z};
    // The remainder is 0 to 2, so the sound is 298, 299 or 300.
    g_pSoundManager->Play(SA_CUT_IN_FIRST_SOUND + std::rand() % SA_CUT_IN_SOUNDS, &at, nullptr, 0);
  }
  if (m_pCutIn != nullptr) m_pCutIn->SetStage(stage);
}
