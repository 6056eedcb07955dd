// The boost trail of a player character: two blow meshes that puff at its feet on
// forward boosts and three sparks that keep popping up behind it while the boost lasts.
// The owner writes the direction code every frame while boosting.
#pragma once

#include "fx/zyvmesheffect.h"

#define DASH_FORWARD 77
#define DASH_SIDEWAYS_A 78
#define DASH_SIDEWAYS_B 79
#define DASH_BACKWARD 80

#define DASH_SPARKS 3
#define DASH_SPARK_INTERVAL 0.15f
#define DASH_SPARK_TIME 0.4f

// The height offset of a spark visible for `seconds`: -0.4 up to 0.1 s, -0.2 up to
// 0.2 s, -0.3 up to 0.3 s, 0 up to 0.4 s. 1 while the spark still shows, 0 when it is
// over.
int DashSparkOffset(float seconds, float* height);

class DashEffect : public zyvActor {
 public:
  ~DashEffect() override;

  // Slot 2: loads the five parts from ".\Effects\dasheff.zga", hidden.
  zyvActor* Create() override;
  // Slot 3: releases and deletes the parts.
  int Release() override;
  // Slot 5.
  int Update(float seconds) override;
  // Slot 17: the visible parts while active.
  virtual int Render(float seconds);

  // The character that boosts; the first blow stays at its feet.
  void SetFollow(zyvActor* follow);
  // Arms every part at (px, py, pz) turned by (rx, ry, rz) and shows the first spark.
  void Start(float px, float py, float pz, float rx, float ry, float rz);
  void SetActive(int flag);
  int IsActive() const { return m_bActive; }

  INT m_bActive = 0;
  zyvMeshEffect* m_apBlow[2] = {};
  zyvMeshEffect* m_apSpark[DASH_SPARKS] = {};
  zyvActor* m_pFollow = nullptr;  // not owned
  float m_fSparkInterval = 0.0f;
  float m_fBlowTimer = 0.0f;
  float m_afSparkTimer[DASH_SPARKS] = {};
  INT m_nDirection = 0;

 private:
  Vec3 FollowPosition() const;
  Vec3 BaseRotation();
  void RelaunchBlows(const Vec3& at);
  void StretchFirstBlow();
  void SendSpark(const Vec3& at, const Vec3& rotation);
  void PlaceSparks();
  void FreeParts();
};
