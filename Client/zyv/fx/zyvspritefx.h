// Flat meshes textured with an animated texture, and the emitter that owns them.
// AnimatedSprite plays its vxt texture once, grows, drifts and fades over its life;
// zyvSpriteFx makes sprites with its own settings, restarts the first, turns them to
// the camera, carries them with a parent actor and deletes the finished ones unless
// told to keep them. Subclasses put their own child creation into SetFiles.
#pragma once

#include <vector>

#include "fx/zyvmesheffect.h"
#include "shell/resourceobject.h"
#include "shell/widestring.h"
#include "vyranimtexture.h"

class CameraController;

class AnimatedSprite : public zyvEffect {
 public:
  int Release() override;              // slot 3
  int Update(float seconds) override;  // slot 5
  int Render(float seconds) override;  // slot 17

  // Takes the mesh's scale as the base scale and loads the vxt script (when given an
  // archive and a frame rate above 0) to play once at `fps`; then life, start state
  // and a fresh clock. 0 when the script could not be loaded.
  int Setup(__KZZGA* archive, const char* texture_file, float fps, float life, int start_finished);
  // A new holder with the script's animated texture (frames under ".\Effects\"), or
  // none and 0.
  int LoadTexture(__KZZGA* archive, const char* file, int loop);
  // Placed and running from the texture's first frame.
  void Start(float px, float py, float pz, float rx, float ry, float rz);
  void Stop();
  // Shows the texture's next frame (the first again when looping).
  void StepFrame();
  // The holder's animated texture, or null.
  VYRIANIMTEXTURE* AnimTexture() const;

  INT m_nAlphaRef = 255;
  DWORD m_nAlpha = 255;
  float m_fLife = 0.0f;
  float m_fElapsed = 0.0f;
  float m_fGrow = 0.0f;  // scale at the end of life: 1 + grow
  INT m_nFadeMode = 0;
  Vec3 m_vSpriteScale{1.0f, 1.0f, 1.0f};  // the mesh's scale at setup; growth multiplies it
  TextureResource* m_pTexture = nullptr;
  Vec3 m_vDrift;
  float m_fDriftDistance = 0.0f;  // covered over one life

 protected:
  // The texture runs on its own clock (frame rate above 1).
  bool HasRunningTexture() const;
  void BindTexture();
};

class zyvSpriteFx : public zyvActor {
 public:
  ~zyvSpriteFx() override = default;  // owners call Release first

  int Release() override;              // slot 3
  int Update(float seconds) override;  // slot 5
  // Slot 17: stores the names (not copied); subclasses create their children here.
  virtual void SetFiles(const char* mesh_file, const char* texture_file);
  // Slot 18: draws the running children.
  virtual int Render(float seconds);
  // Slot 19: a new child at the position (turned unless billboard), from the texture
  // archive or `texture_archive`; null inside the spawn interval.
  virtual AnimatedSprite* Spawn(WideString texture_archive, float px, float py, float pz, float rx, float ry, float rz);
  // Slot 20: restarts the first child there; null when there is none.
  virtual AnimatedSprite* Fire(float px, float py, float pz, float rx, float ry, float rz);

  // Releases and deletes every child.
  void ClearChildren();

  std::vector<AnimatedSprite*> m_vChildren;
  INT m_bBillboard = 0;
  INT m_bActive = 0;
  float m_fSpawnInterval = 0.0f;
  float m_fIntervalTimer = 0.0f;
  float m_fChildFps = 0.0f;
  float m_fChildLife = 0.0f;
  float m_fChildGrow = 0.0f;
  INT m_nChildAlpha = 255;
  INT m_nChildAlphaRef = 255;
  INT m_nChildFadeMode = 0;
  CameraController* m_pCameraController = nullptr;  // not owned
  zyvActor* m_pParent = nullptr;                    // not owned
  const char* m_pszMeshFile = nullptr;
  const char* m_pszTextureFile = nullptr;
  const char* m_pszMeshArchive = nullptr;     // null: ".\Effects\runtrail.zga"
  const char* m_pszTextureArchive = nullptr;  // null: the archive Spawn is given
  INT m_bKeep = 0;

 private:
  // The parent's place plus the position offset turned by the parent's rotation.
  Vec3 CarryPosition() const;
};
