// The special attacks of a match: one template hammer read from disk, one hammer copied
// from it for every player who has aimed one, and the cut-in picture of the local
// player's attack. The protocol client drives it through the special-attack link (the
// server's aiming and strike states); the game screen updates and draws it every frame.
#pragma once

#include <vector>

#include "match/matchlink.h"
#include "shell/zyvactor.h"

class WorldQuery;
struct MatchWorld;
class zyvPC;
class zyvSAHammer;
class zyvSASceneFx;

#define SA_CUT_IN_FIRST_SOUND 298
#define SA_CUT_IN_SOUNDS 3

class SpecialAttackManager : public zyvActor, public MatchSpecialAttacks {
 public:
  SpecialAttackManager();
  // Whatever Release has not freed yet goes too.
  ~SpecialAttackManager() override;

  // Creates what is missing: the cut-in for a picture index other than 0, and unless
  // `skip_template` is set the template hammer and its strike sound.
  void Load(int skip_template, int cut_in_index);
  int Update(float seconds) override;  // slot 5: the cut-in, then every hammer in use
  // The active hammers, then the cut-in.
  int Render(float seconds);
  // Slot 3: the cut-in, every hammer and the template released and freed.
  int Release() override;
  // The players' hammers go; the template and the cut-in, as Load made them, stay.
  void ResetToLoaded();

  // Gives `pc` a hammer once, unless `skip` is set.
  void AddPlayer(zyvPC* pc, int skip);
  // Stage 1 plays one of the three cut-in sounds; then the cut-in takes the stage.
  void ShowCutIn(float x, float y, float z, INT stage) override;
  // The state of every hammer of `player_id`; the local player's strike starts the
  // cut-in's band.
  void SetState(INT player_id, INT state) override;
  // The character of the link is the match world's character of the same player id.
  void AddPlayer(MatchCharacter* character, INT skip) override;

  // The hammer of `player_id`, or null.
  zyvSAHammer* FindHammer(INT player_id) const;

  WorldQuery* m_pWorld = nullptr;          // not owned
  MatchWorld* m_pMatchWorld = nullptr;     // set by the maker; not owned
  std::vector<zyvSAHammer*> m_vecHammers;  // owned
  zyvSASceneFx* m_pCutIn = nullptr;        // owned
  zyvSAHammer* m_pTemplate = nullptr;      // owned; never drawn
};
