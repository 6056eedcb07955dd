// The HUD board's share of a match world's fingerprint: its counter, arm, gauge, feed,
// banner and overlay values and every widget's visibility, place, size, picture cell and
// text.
#pragma once

#include "hud/zyvgameui.h"
#include "testsupport/match_fingerprint.h"

inline void AddHudBoard(MatchFingerprint* fingerprint, const MatchHud& hud) {
  constexpr MatchFingerprint::Part kHud = MatchFingerprint::kHud;
  for (INT value : {hud.m_nCounter, hud.m_bSpecialUsed, hud.m_nArmLoadRounds, hud.m_nArmUnlimited, hud.m_nArmSlot,
                    hud.m_nArmRounds, hud.m_nLastTip, hud.m_nIceFrame, hud.m_bIceFlag})
    fingerprint->Add(kHud, value);
  for (float value : {hud.m_fArmValue, hud.m_fReloadValue, hud.m_fSpecialTime, hud.m_fFeedTime, hud.m_fHurryUpTime,
                      hud.m_fTimeOutTime, hud.m_fChatTime, hud.m_fDashTime, hud.m_fIceTime})
    fingerprint->Add(kHud, value);
  for (INT icon : hud.m_nFeedIcon) fingerprint->Add(kHud, icon);
  for (const zyvUIComponent* control : hud.Widgets()) {
    if (control == nullptr) continue;
    for (float value : {control->m_fX, control->m_fY, control->m_fWidth, control->m_fHeight})
      fingerprint->Add(kHud, value);
    fingerprint->Add(kHud, control->m_bVisible);
    fingerprint->Add(kHud, control->m_nAlpha);
    fingerprint->Add(kHud, control->m_fUV);
    for (DWORD i = 0; i < control->m_strText.GetLength(); ++i) fingerprint->Add(kHud, control->m_strText.text[i]);
  }
}
