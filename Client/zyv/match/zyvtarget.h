// The local player's aiming cursor: animated pictures in the middle of the screen
// whose look follows the selected arm's kind, tightening while the player aims,
// animating over the shot interval after each shot, growing on hits, with a delay dial
// for the slow arms and a blinking empty sign over the arm slot.
#pragma once

#include "fx/fxlinks.h"
#include "match/tweensprite.h"
#include "shell/uicomponent.h"
#include "shell/zyvobject.h"

enum CursorKind { CURSOR_NORMAL = 0, CURSOR_VOLLEY = 1, CURSOR_POWER = 2, CURSOR_ICE = 3, CURSOR_SNIPING = 5 };
enum AimPhase { AIM_IDLE = 0, AIM_AIMING = 1, AIM_SHOT_ANNOUNCED = 2, AIM_SHOT_RUNNING = 3 };
enum DialState { DIAL_OFF = 0, DIAL_RUNNING = 1, DIAL_DONE = 2 };

#define AIM_CURSOR_SETS 5
#define AIM_DIAL_FRAMES 10

// The cursor kind of an arm index (arm type - 1); an index outside the table is
// normal.
int AimCursorKind(int arm_index);
// The set that shows a cursor kind.
int AimCursorSet(int kind);
// The delay dial's picture cell of frame 0 to 9.
const __KZRECT& AimDialCell(int frame);

class AimTarget : public zyvObject, public AimHitCounter {
 public:
  AimTarget();
  ~AimTarget() override;  // slot 1: releases the sets

  // Opens ".\Textures\hud.zga" and loads the cursor pictures and the two widgets.
  void Load();
  void Release();
  void Update(float seconds);
  void Render(float seconds);
  void RenderEmptySign(float seconds);

  // Every physics step, with the arm type - 1 and whether the player aims.
  void SetAim(int arm_index, int aiming);
  // A shot was fired with this interval.
  void SetTimer(float interval);
  // One projectile of a shot left.
  void OnShot();
  // A hit of the volley cursor's punch, counted while the arm is not empty.
  void CountHit() override;
  void SetEmpty(int empty, int unused);
  void BlinkEmpty();

  INT m_bShown = 1;
  INT m_bRefresh = 0;
  INT m_bEmpty = 0;
  INT m_nArmIndex = 0;
  INT m_nPhase = AIM_IDLE;
  INT m_nHits = 0;
  float m_fInterval = 0.0f;
  CursorSet m_Sets[AIM_CURSOR_SETS];
  zyvUIComponent* m_pEmptySign = nullptr;
  zyvUIComponent* m_pDelayDial = nullptr;
  INT m_nEmptyBlinks = 0;
  float m_fBlinkTime = 0.0f;
  INT m_nDialState = DIAL_OFF;
  float m_fDialTime = 0.0f;
  INT m_bVolleyHold = 0;
  float m_fVolleyHold = 0.0f;

 private:
  void LoadSets(__KZZGA* archive, float client_width, float client_height);
  void CreateWidgets();
  void ResetAll();
  // The set of kind `kind`, reset with the others, active at step 0.
  CursorSet& Activate(int kind);
  void ApplyIdleLook(int kind);
  void ApplyAimingLook(int kind);
  void StartShotLook(int kind);
  bool ShotFinished(int kind);
  bool PowerReloadFinished();
  void StartDial();
  void StopDial();
  void StepBlink(float seconds);
  void StepDial(float seconds);
};
