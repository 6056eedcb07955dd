// The transformation bodies a player character turns into for a while: an animated
// figure (kind 0 the hero, 1 the uggro) that fades in when the transformation starts.
// Also the plain figure: a zyvCharacter with one value of its own and no behaviour.
#pragma once

#include "avatar/parttables.h"
#include "avatar/zyvcharacter.h"

enum ChangeFadeMode : INT {
  CHANGE_OPAQUE = 0,
  CHANGE_FADING_IN = 1,
  CHANGE_FADING_OUT = 2,
  CHANGE_HIDDEN = 4,
};

class ChangeCharacter : public zyvCharacter {
 public:
  ChangeCharacter() = default;

  // Keeps the kind and the load time, loads the kind's body and motion, then Create.
  // A kind other than 0 and 1 loads nothing.
  void Load(int kind);
  void SetParams(int mode, float timer, float length);
  // The alpha of a fading draw: fade timer / fade length of 255, kept in 0..255; a fade
  // without length draws opaque.
  int FadeAlpha() const;

  // Slot 4 draws the body by its fade mode: opaque, blended by FadeAlpha, or not at all.
  int Draw(float seconds, VYRVMHDRAWCALLBACK callback) override;
  // Slot 5 runs the fade: in until its length has passed (then opaque), out until the
  // timer is spent (then hidden).
  int Update(float seconds) override;

  INT m_nLoadTime = 0;  // whole seconds of the application clock at the load
  INT m_nFadeMode = CHANGE_OPAQUE;
  float m_fFadeTimer = 0.0f;
  float m_fFadeLength = 0.0f;
  INT m_nKind = 0;  // 0 hero, 1 uggro

 private:
  void EndFade(int mode);
};

class PlainCharacter : public zyvCharacter {
 public:
  PlainCharacter() = default;

  INT m_nValue = 0;
};
