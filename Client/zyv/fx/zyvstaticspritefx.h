// Sprite effects described by ".vfx" text files: a mesh and the first frame of a vxt
// texture shown at an offset from a world point, facing the camera, for a life after
// a delay, with timed actions that scale, fade, turn or move the picture. A set
// (zyvStaticSpriteFX_EX) holds several such sprites and drives them together.
//
// The text is read line by line with CR, LF and blanks removed; lines that are empty
// or start with '#' are skipped; keys match by prefix, first match wins:
//   LIFE= ALPHA= VMHFILE= VXTFILE= START_TIME= POS_X= POS_Y= BASE_SCALE=
//   ACTION_TYPE=<SCALE|ALPHA|ROTATE|MOVE_UP_DOWN|MOVE_LEFT_RIGHT>
// An ACTION_TYPE line takes the next three lines as its block, each of which may be
// ACTION_VALUE=, ACTION_START= or ACTION_LIFE=; other lines of the block are used up.
#pragma once

#include <vector>

#include "fx/zyvspritefx.h"

#define VFX_LINE_SIZE 260  // 259 characters and the terminator

enum VfxActionType {
  VFX_ACTION_EXIT = -1,
  VFX_ACTION_SCALE = 0,
  VFX_ACTION_ALPHA = 1,
  VFX_ACTION_ROTATE = 2,
  VFX_ACTION_MOVE_UP_DOWN = 3,
  VFX_ACTION_MOVE_LEFT_RIGHT = 4,
};

enum VfxActionState { VFX_WAITING = 0, VFX_RUNNING = 1, VFX_DONE = 2 };

struct VfxAction {
  INT type;     // VfxActionType
  float value;  // the change over the action's life
  float start;  // seconds after the delay
  float life;   // seconds
  INT state;    // VfxActionState
};

// What a ".vfx" text says.
struct VfxDefinition {
  float life = 0.0f;
  INT alpha = 0;  // within 0 to 255
  char mesh_file[VFX_LINE_SIZE] = {};
  char texture_file[VFX_LINE_SIZE] = {};
  float start_time = 0.0f;
  float offset_x = 0.0f;
  float offset_y = 0.0f;
  float base_scale = 1.0f;
  std::vector<VfxAction> actions;  // file order, then the exit at LIFE
};

// Parses `size` bytes of `text`, which must have a zero byte behind them (as
// KZFileBufferRead leaves it).
void ParseVfx(const char* text, DWORD size, VfxDefinition* out);

class zyvStaticSpriteFX : public AnimatedSprite {
 public:
  ~zyvStaticSpriteFX() override;

  int Release() override;              // slot 3
  int Update(float seconds) override;  // slot 5
  int Render(float seconds) override;  // slot 17

  // Reads the file from the archive and loads its mesh (textures under `directory`)
  // and texture; a file that cannot be read leaves the sprite empty. 0 then.
  int Load(__KZZGA* archive, const char* file, const char* directory, int start_finished);
  // Starts a run at the world point, offset and turned by the camera's view angles
  // (zero angles without a camera); the rotation arguments are not used.
  void Start(float px, float py, float pz, float rx, float ry, float rz);
  // The scale of the next runs: f times the file's base scale.
  void SetScaleFactor(float f);

  void SetStartTime(float seconds);
  void SetOffsets(float sideways, float upward);
  void SetCamera(CameraController* camera);
  void SetLife(float life);
  TextureResource* GetTexture() const;
  const Vec3& GetSpriteScale() const;
  // Index outside the actions: nothing changes.
  void SetAction(DWORD index, INT type, float value, float start, float life);

  float m_fClock = 0.0f;
  CameraController* m_pCameraController = nullptr;  // not owned
  std::vector<VfxAction> m_vActions;
  float m_fStartTime = 0.0f;
  float m_fDelayLeft = 0.0f;
  float m_fOffsetX = 0.0f;  // sideways, along the camera's right axis
  float m_fOffsetY = 0.0f;  // upward
  Vec3 m_vRunScale;         // applied at start
  Vec3 m_vFileScale;        // BASE_SCALE on all axes
  INT m_nCurrentAlpha = 0;
  INT m_nActionAlpha = 0;  // where the running alpha action starts from
  INT m_nLoadedAlpha = 0;
  float m_fRotateAngle = 0.0f;
  float m_fMovedX = 0.0f;
  float m_fMovedY = 0.0f;
  Vec3 m_vBasePosition;

 private:
  void RunAction(VfxAction* action);
  void RunRotate(VfxAction* action, float e);
  void RunMove(VfxAction* action, float e);
  // The first mesh frame turned about its z axis by `angle` radians.
  void TurnPicture(float angle);
};

// A set of text-defined sprites driven together.
class zyvStaticSpriteFX_EX final {
 public:
  zyvStaticSpriteFX_EX() = default;
  zyvStaticSpriteFX_EX(const zyvStaticSpriteFX_EX&) = delete;
  zyvStaticSpriteFX_EX& operator=(const zyvStaticSpriteFX_EX&) = delete;
  ~zyvStaticSpriteFX_EX();

  virtual void Clear();  // empties the list; the sprites are not deleted
  virtual void ReleaseAll();
  virtual void RenderAll(float seconds);
  virtual void UpdateAll(float seconds);

  // A new loaded sprite (appended even when its file cannot be read); its index.
  INT Add(__KZZGA* archive, const char* file, const char* directory, int start_finished);
  void StartAll(float px, float py, float pz, float rx, float ry, float rz);
  // Every sprite's run over, as loaded with its run finished.
  void FinishAll();
  void SetCameraAll(CameraController* camera);
  void SetScaleAll(float f);
  // An index outside the set is ignored.
  void SetStartTime(INT index, float seconds);
  void SetOffsets(INT index, float sideways, float upward);
  // The first sprite's place, or null without one.
  __KZVECTOR* GetFirstPosition();

  std::vector<zyvStaticSpriteFX*> m_vSprites;
};

// Two-float vector helpers.
float* Vec2Subtract(float out[2], const float a[2], const float b[2]);
float* Vec2Scale(float out[2], const float v[2], float s);
// Turns a primitive (VYRPrimitiveSetRotation); the engine's result.
int SetPrimitiveRotation(VYRIPRIMITIVE* primitive, float x, float y, float z);
