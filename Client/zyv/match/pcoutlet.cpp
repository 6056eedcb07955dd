#include "match/pcoutlet.h"

#include "match/matchrules.h"
#include "net/gameclient.h"
#include "shell/matchlinks.h"
#include "shell/soundmanager.h"

void CharacterOutlet::LoadSound(int id) {
  if (g_pSoundManager != nullptr) g_pSoundManager->Load(id, 0, 0, 0);
}

void CharacterOutlet::PlaySound(int id, const __KZVECTOR& at) {
  if (g_pSoundManager != nullptr) g_pSoundManager->Play(id, &at, nullptr, 0);
}

void CharacterOutlet::StopSound(int id) {
  if (g_pSoundManager != nullptr) g_pSoundManager->Stop(id);
}

int CharacterOutlet::IsSoundPlaying(int id) { return g_pSoundManager != nullptr ? g_pSoundManager->IsPlaying(id) : 0; }

void CharacterOutlet::BroadcastState(INT prev_state, INT state, INT saved_bits, INT bits, const __KZVECTOR& move) {
  if (g_pGameClient == nullptr) return;
  g_pGameClient->Match().BroadcastState(static_cast<BYTE>(prev_state), static_cast<BYTE>(state),
                                        static_cast<BYTE>(saved_bits), static_cast<BYTE>(bits), move.x, move.y, move.z);
}

void CharacterOutlet::SendRevival(const __KZVECTOR& at) {
  if (g_pGameClient != nullptr) g_pGameClient->Match().SendMsg8090(at.x, at.y, at.z, 1);
}

INT CharacterOutlet::RoomMode() { return g_pGameClient != nullptr ? g_pGameClient->GetRoomMode() : 0; }

void CharacterOutlet::SendBoost(BYTE on) {
  if (g_pGameClient != nullptr) g_pGameClient->Match().SendMsg8048(on);
}

void CharacterOutlet::SendArmRequest(BYTE slot) {
  if (g_pGameClient != nullptr) g_pGameClient->Match().SendMsg8100(slot);
}

void CharacterOutlet::SendFire(const __KZVECTOR& at, float pitch, float yaw, float roll, INT basic) {
  if (g_pGameClient != nullptr) g_pGameClient->Match().SendMsg8042(at.x, at.y, at.z, pitch, yaw, roll, basic);
}

void CharacterOutlet::SendDisguiseEnd() {
  if (g_pGameClient != nullptr) g_pGameClient->Match().SendMsg8139();
}

void CharacterOutlet::SendZoom(BYTE on) {
  if (g_pGameClient != nullptr) g_pGameClient->Match().SendMsg8193(on);
}

void CharacterOutlet::SendSpecialRequest() {
  if (g_pGameClient != nullptr) g_pGameClient->Match().SendMsg8201(2);
}

void CharacterOutlet::SendItemUse(INT id) {
  if (g_pGameClient != nullptr) g_pGameClient->Match().SendMsg8094(id);
}

void CharacterOutlet::SendFlattened(INT attacker, INT victim, INT cause) {
  if (g_pGameClient != nullptr) {
    g_pGameClient->Match().SendFlattened(static_cast<WORD>(attacker), static_cast<WORD>(victim),
                                         static_cast<BYTE>(cause));
  }
}

void CharacterOutlet::SendInvisibleFlatten() {
  if (g_pGameClient != nullptr) g_pGameClient->Match().SendMsg8098();
}

void CharacterOutlet::SendRadar(BYTE on) {
  if (g_pGameClient != nullptr) g_pGameClient->Match().SendMsg8119(on);
}

void CharacterOutlet::SendHitResult(INT kind, INT attacker) {
  if (g_pGameClient != nullptr) g_pGameClient->Match().SendMsg8122(static_cast<BYTE>(kind), attacker);
}

void CharacterOutlet::ClearOpponentNameTags() {
  if (g_pGameClient != nullptr) ClearOpponentAttachedFlags(*g_pGameClient);
}

INT CharacterOutlet::RoomKind() { return CurrentRoomKind(); }

CharacterOutlet* GameCharacterOutlet() {
  static CharacterOutlet outlet;
  return &outlet;
}
