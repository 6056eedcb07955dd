// The team flag that goes with a character's name tag: a flat model showing the blue or
// the red flag. The match never draws it; the name tag's set-up picks its flag.
#pragma once

#include "kzdef.h"
#include "shell/zyvobject.h"

class TextureResource;
class zyvActor;

enum TeamMarkFlag : INT {
  TEAM_MARK_BLUE = 0,
  TEAM_MARK_RED = 1,
  TEAM_MARK_FLAGS = 2,
};

class zyvTeamMark : public zyvObject {
 public:
  zyvTeamMark() = default;
  int IsKindOf(const ClassInfo* target) const override;  // slot 0
  ~zyvTeamMark() override;                               // slot 1

  // The two flags and the model, showing the red flag; 0 when the model is missing.
  int Load();
  void Release();
  // Team value 0 shows the blue flag, any other the red one.
  void ShowTeam(INT team);

  TextureResource* m_pFlags[TEAM_MARK_FLAGS] = {};
  zyvActor* m_pModel = nullptr;
  INT m_nFlag = TEAM_MARK_RED;
  INT m_bVisible = 0;
};
