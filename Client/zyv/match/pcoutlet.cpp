/*
 * Carries a character's sounds to the global sound manager and its messages to the match world's
 * sender. Each call looks up its target afresh and quietly does nothing, or returns 0, when that
 * target is missing, so characters can call it without testing first. The world is only borrowed
 * and has to outlive the outlet. RoomKind alone reads neither the world nor the sound manager but
 * asks the shell's room values.
 */
#include "match/pcoutlet.h"

#include "match/matchworld.h"
#include "match/zyvpc.h"
#include "net/matchsender.h"
#include "net/sessionrecords.h"
#include "shell/roomvalues.h"
#include "shell/soundmanager.h"

namespace {

// Read at each send and not kept, so an outlet made before the world is filled begins to send once
// the world has a sender, and stops when that pointer is cleared.
MatchSender* SenderOf(const MatchWorld* world) { return world != nullptr ? world->m_pSender : nullptr; }

}  // namespace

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
  if (MatchSender* sender = SenderOf(m_pWorld)) {
    // The states and move bits go out as single bytes, so only their low 8 bits reach the sender;
    // dash with left, 0x44, still fits.
    sender->BroadcastState(static_cast<BYTE>(prev_state), static_cast<BYTE>(state), static_cast<BYTE>(saved_bits),
                           static_cast<BYTE>(bits), move.x, move.y, move.z);
  }
}

void CharacterOutlet::SendRevival(const __KZVECTOR& at) {
  if (MatchSender* sender = SenderOf(m_pWorld)) sender->SendMsg8090(at.x, at.y, at.z, 1);
}

INT CharacterOutlet::RoomMode() {
  const SessionRecords* session = m_pWorld != nullptr ? m_pWorld->m_pSession : nullptr;
  // A missing session reads as mode 0, which ClearOpponentAttachedFlags treats as a room with
  // teams.
  return session != nullptr ? session->ownRecord.room.roomMode : 0;
}

void CharacterOutlet::SendBoost(BYTE on) {
  if (MatchSender* sender = SenderOf(m_pWorld)) sender->SendMsg8048(on);
}

void CharacterOutlet::SendArmRequest(BYTE slot) {
  if (MatchSender* sender = SenderOf(m_pWorld)) sender->SendMsg8100(slot);
}

void CharacterOutlet::SendFire(const __KZVECTOR& at, float pitch, float yaw, float roll, INT basic) {
  if (MatchSender* sender = SenderOf(m_pWorld)) sender->SendMsg8042(at.x, at.y, at.z, pitch, yaw, roll, basic);
}

void CharacterOutlet::SendDisguiseEnd() {
  if (MatchSender* sender = SenderOf(m_pWorld)) sender->SendMsg8139();
}

void CharacterOutlet::SendZoom(BYTE on) {
  if (MatchSender* sender = SenderOf(m_pWorld)) sender->SendMsg8193(on);
}

void CharacterOutlet::SendSpecialRequest() {
  if (MatchSender* sender = SenderOf(m_pWorld)) sender->SendMsg8201(2);
}

void CharacterOutlet::SendItemUse(INT id) {
  if (MatchSender* sender = SenderOf(m_pWorld)) sender->SendMsg8094(id);
}

void CharacterOutlet::SendFlattened(INT attacker, INT victim, INT cause) {
  if (MatchSender* sender = SenderOf(m_pWorld)) {
    // Player ids are cut to 16 bits here, unlike in SendHitResult, which passes the attacker
    // whole.
    sender->SendFlattened(static_cast<WORD>(attacker), static_cast<WORD>(victim), static_cast<BYTE>(cause));
  }
}

void CharacterOutlet::SendInvisibleFlatten() {
  if (MatchSender* sender = SenderOf(m_pWorld)) sender->SendMsg8098();
}

void CharacterOutlet::SendRadar(BYTE on) {
  if (MatchSender* sender = SenderOf(m_pWorld)) sender->SendMsg8119(on);
}

void CharacterOutlet::SendHitResult(INT kind, INT attacker) {
  if (MatchSender* sender = SenderOf(m_pWorld)) sender->SendMsg8122(static_cast<BYTE>(kind), attacker);
}

void CharacterOutlet::ClearOpponentAttachedFlags() {
  if (m_pWorld == nullptr || m_pWorld->m_pSession == nullptr) return;
  const zyvPC* local = m_pWorld->m_pLocalPlayer;
  // In mode 1 teams do not count and the flag is cleared on each remote character. Otherwise the
  // local player's team is needed for the comparison, so without a local player no flag changes.
  const bool everyone = RoomMode() == 1;
  for (zyvPC* character : m_pWorld->m_vRemotePlayers) {
    if (character == nullptr) continue;
    if (everyone || (local != nullptr && character->GetTeam() != local->GetTeam())) character->ClearAttachedFlag();
  }
}

INT CharacterOutlet::RoomKind() { return CurrentRoomKind(); }

// One shared outlet without a world, made on the first call and kept until the program ends;
// callers must not delete it. Its sends do nothing and its RoomMode is 0.
CharacterOutlet* GameCharacterOutlet() {
  static CharacterOutlet outlet;
  return &outlet;
}
