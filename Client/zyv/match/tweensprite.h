// The animated pictures of the aim cursor: a screen quad with an animated texture
// whose size, alpha and rotation tween towards targets, and the cursor sets that
// group them by cursor kind.
#pragma once

#include <kzzga.h>

#include "shell/primitiveresource.h"
#include "shell/resourceobject.h"

// One tweened value (one or two components): it moves linearly from start to target
// over the duration; base is the value given at load.
struct Tween {
  float duration = 0.0f;
  float elapsed = 0.0f;
  float base[2] = {};
  float current[2] = {};
  float target[2] = {};
  float start[2] = {};

  void SetAll(float a, float b);
  bool AtTarget() const { return current[0] == target[0] && current[1] == target[1]; }
  // 1 when the value moved. Frames of a second or more do not advance the clock; a
  // duration of 0 or below jumps to the target.
  int Step(float seconds);
};

#define AIM_SOUND_RELOAD 301

class TweenSprite {
 public:
  TweenSprite() = default;
  TweenSprite(const TweenSprite&) = delete;
  TweenSprite& operator=(const TweenSprite&) = delete;

  // Every tween at the given values; the quad centred on (x, y) and the animated
  // texture `file` (frames under `frame_folder`) at `fps`, looping. A texture that
  // cannot be loaded leaves the quad bare.
  void Load(float width, float height, float alpha, float rotation, float x, float y, __KZZGA* archive,
            const char* file, const char* frame_folder, float fps);
  // Every tween stopped at its base; hidden.
  void Reset();
  // A `from` or `to` of null means the base size.
  void TweenSize(float duration, const float* from, const float* to);
  // 0 means the base rotation.
  void TweenRotation(float duration, float from, float to);
  void TweenRotationTo(float duration, float to);
  void TweenAlpha(float duration, float to);
  void Update(float seconds);
  void Render(float seconds);
  void Release();

  // Everything at its target.
  bool Settled() const { return m_Size.AtTarget() && m_Alpha.AtTarget() && m_Rotation.AtTarget(); }

  PrimitiveResource* m_pQuad = nullptr;
  TextureResource* m_pPicture = nullptr;
  INT m_bShown = 0;
  Tween m_Size;
  Tween m_Alpha;
  Tween m_Rotation;
  Tween m_Position;

 private:
  void PlaceQuad();
  void TurnQuad();
};

enum CursorSprite { CURSOR_A = 0, CURSOR_B = 1, CURSOR_A_AIM = 2, CURSOR_B_AIM = 3 };

// One cursor kind's pictures: A and B and their aiming variants (null where the kind
// has none), with the step and countdown of its shot animation.
struct CursorSet {
  INT bActive = 0;
  INT nStep = 0;
  float fCountdown = 0.0f;
  TweenSprite* apSprites[4] = {};

  void Reset();
  void Update(float seconds);
  // A, A', B, B'.
  void Render(float seconds);
  void Release();
  bool Finished() const;
  void Show(int sprite, int shown);
};
