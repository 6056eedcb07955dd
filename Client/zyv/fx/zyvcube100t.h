// The 100-ton cube's effects: a gust of wind when its drop motion ends, and a crack in
// the ground and a cloud of dust when it lands. Cube100tEffect holds the three parts;
// each part is a mesh effect that knows its own timing and hides itself at the end of
// its run.
#pragma once

#include "fx/zyvmesheffect.h"

class CameraController;

class Cube100tPart : public zyvMeshEffect {
 public:
  // Loads the mesh and, when named, the animation from the archive; invisible, scale 1.
  virtual void Load(const char* archive_name, const char* mesh, const char* animation);
  // Shows the part at its follow target plus the offset for `run_length` seconds.
  virtual void Start(float ox, float oy, float oz, float run_length);

  float m_fRunTimer = 0.0f;
  float m_fClock = 0.0f;                            // counted, not read
  CameraController* m_pCameraController = nullptr;  // not owned; the cloud's

 protected:
  void PlaceAtTarget(float ox, float oy, float oz);
  void ArmRun(float run_length);
  // Hides the part once its run length is used up.
  void EndWhenDone();
};

class Cube100tWind : public Cube100tPart {
 public:
  void Load(const char* archive_name, const char* mesh, const char* animation) override;
  // The run timer goes on from an earlier start.
  void Start(float ox, float oy, float oz, float run_length) override;
  int Update(float seconds) override;
  int Render(float seconds) override;
};

class Cube100tCrack : public Cube100tPart {
 public:
  void Load(const char* archive_name, const char* mesh, const char* animation) override;
  void Start(float ox, float oy, float oz, float run_length) override;
  int Update(float seconds) override;
  int Render(float seconds) override;
};

class Cube100tCloud : public Cube100tPart {
 public:
  void Start(float ox, float oy, float oz, float run_length) override;
  // Faces the camera and grows a little every frame.
  int Update(float seconds) override;
  int Render(float seconds) override;
};

// A part of the same family that is never drawn.
class Cube100tHiddenPart : public Cube100tPart {
 public:
  // Loads the mesh only when both the archive and the flag are given.
  void LoadIf(const char* archive_name, int flag, const char* mesh);
  void Start(float ox, float oy, float oz, float run_length) override;
  int Update(float seconds) override;
  int Render(float seconds) override;
};

#define CUBE100T_WIND 0
#define CUBE100T_CRACK 2
#define CUBE100T_CLOUD 3

class Cube100tEffect {
 public:
  virtual ~Cube100tEffect();
  virtual void Create();
  virtual void Release();
  virtual void Render(float seconds);
  virtual void Update(float seconds);

  void SetFollow(zyvActor* target);
  void SetTarget(CameraController* camera);
  // 0 the wind for 0.8 s, 2 the crack for 7 s, 3 the cloud for 5 s, at the follow
  // target plus (ox, oy, oz); other values do nothing.
  void Trigger(int which, float ox, float oy, float oz);
  // Every part hidden, as at the end of its run.
  void Stop();

  Cube100tWind* m_pWind = nullptr;
  Cube100tCrack* m_pCrack = nullptr;
  Cube100tCloud* m_pCloud = nullptr;

 private:
  void DeleteParts();
};
