// The avatar's body with its face, and the helmet or hat: part models of the egg-robot
// figure, each one mesh out of an archive by index. The face is a frame of the body's
// mesh whose material shows one of ten pictures: it blinks by itself, locked to the
// application clock, and holds an expression on request.
#pragma once

#include "avatar/parttables.h"
#include "avatar/zyvcharacter.h"
#include "shell/resourceobject.h"

class AvatarModel : public zyvCharacter {
 public:
  AvatarModel() = default;
  ~AvatarModel() override;

  // The avatar's mesh, its face pictures and the avatar motion; then Create.
  void Load(int avatar);
  // The same with the caller's motion.
  void LoadWithMotion(int avatar, const char* motion_archive, const char* motion_file);
  // Mesh, face pictures and the avatar motion again, for a model already created.
  void Reload(int avatar, int tag);
  // Shows the face row of the expression (see FaceRowOfExpression); a held (non-zero)
  // mode stops the blinking until a mode 0 comes. The texture shown, or null without
  // a model or a face frame (then only the mode changes).
  void* SetFaceExpression(int mode, int type);
  // Sphere test of `position` and `radius` against the mesh's frames: this model when
  // one is hit, else null.
  zyvActor* HitTest(zyvActor* asker, __KZVECTOR* position, float radius, void* out);

  // Slot 2: the character's step, then the model and its face frame are kept.
  zyvActor* Create() override;
  // Slot 3: closes the face pictures, then the character's step.
  int Release() override;
  // Slot 5: the blink step while no expression holds the face, then the mesh advances.
  int Update(float seconds) override;

  INT m_nReloadTag = 0;
  DWORD m_nBlinkStart = 0;  // whole seconds of the application clock
  INT m_nFaceMode = 0;      // 0 blinking; else an expression holds the face
  INT m_nAvatar = 0;
  __VYRVMHFRAME* m_pFaceFrame = nullptr;
  __VYRVMHMODEL* m_pModel = nullptr;
  TextureResource m_FaceTex[FACE_ROW_COUNT];

 private:
  void LoadParts(int avatar, const char* motion_archive, const char* motion_file);
  void CloseFaces();
  void FindFaceFrame();
  void* ShowFace(int row);
  void Blink();
};

class HelmetModel : public zyvCharacter {
 public:
  HelmetModel() = default;

  // Without `item` the avatar's own helmet n; with it item helmet n - 1 (so n = 0 is
  // the last avatar helmet). The index stays as it was. Then Create.
  void LoadVariant(int n, int item);
  // Keeps n; the avatar helmet or item helmet n; then Create.
  void Load(int n, int unused_a, int unused_b, int item);
  // Keeps n; item helmet n with the avatar motion; no Create.
  void LoadItemWithMotion(int n, int unused);

  // Slot 5: the mesh advances.
  int Update(float seconds) override;

  INT m_nIndex = 0;
};
