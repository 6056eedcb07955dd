// A 100-ton block standing on one of the map's event frames. Local hits crack it; the
// third crack (or the dropCube item) makes it rise and crash down with a shake, a sound
// and its effect group, then recover. Each client animates its blocks itself; the hits
// are shared through message 8161.
#pragma once

#include "kztimer.h"
#include "shell/zyvactor.h"

class CharacterOutlet;
class Cube100tEffect;
struct MatchWorld;

#define EVENT_OBJECT_FRAMES 12
#define EVENT_CRACK_TEXTURES 3

// States of m_nState.
enum EventObjectState : INT {
  EVENT_IDLE = 0,
  EVENT_HIT = 1,
  EVENT_RISING = 2,
  EVENT_CRASHED = 3,
  EVENT_RECOVERING = 4,
};

constexpr INT kEventFallCrack = 3;
constexpr int kSoundHundredTon = 233;

// The map frame a block of load index 0 to 11 stands on ("EventObject_100t_p01" ..
// "EventObject_100t_p12"); null outside that range.
const char* EventObjectFrameName(INT index);
// The block's angles (x, y, z) from its frame's quaternion (q0, q1, q2, q3), as the
// engine stores it: x, y, z, w.
Vec3 EventObjectAngles(const float quaternion[4]);

class zyvEventObj : public zyvActor {
 public:
  zyvEventObj();
  ~zyvEventObj() override;

  int IsKindOf(const ClassInfo* target) const override;  // slot 0
  int Release() override;                                // slot 3
  int Update(float seconds) override;                    // slot 5
  // Slot 6: a hit that counts when the local player made it.
  void OnHit(zyvActor* hitter, __KZVECTOR* position, const __KZVECTOR* vector) override;
  // Slot 7: only while the block rises, the point against its mesh's frames.
  zyvActor* CollisionTest(zyvActor* mover, __KZVECTOR* position, float size, __KZVECTOR* out_normal,
                          void* extra) override;

  // Loads the block and stands it on the map frame of load index `index`; 0 (and
  // nothing placed) without the map's model or without the frame.
  int Load(INT index, __VYRVMHMODEL* map_model);
  // Message 8161: player `player_id` brought the block to `crack`.
  void Trigger(INT player_id, INT crack);
  // Idle and whole again, as Load left it: no crack, owner or arming, the timer and the
  // effect stopped.
  void ResetToLoaded();
  // The player who set the block off last.
  INT OwnerId() const { return m_nOwnerId; }

  KZITIMER* m_hTimer = nullptr;
  INT m_bArmed = 0;
  INT m_nSeq = 0;
  INT m_nCrack = 0;
  INT m_nState = EVENT_IDLE;
  void* m_pTextures[EVENT_CRACK_TEXTURES] = {};
  Cube100tEffect* m_pEffect = nullptr;  // owned
  INT m_nOwnerId = 0;
  CharacterOutlet* m_pOutlet;           // where the crash sound goes; not owned
  MatchWorld* m_pMatchWorld = nullptr;  // its group's; a hit counts when its local player made it

 private:
  void LoadFiles();
  // Motion `motion` and, for a crack count of 0 to 2, its texture.
  void ShowHit();
  void ShowCrackTexture(INT crack);
  bool MotionEnded() const;
  void StepFall();
  void RestartTimer();
};
