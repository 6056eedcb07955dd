// The push and toggle button: a component whose picture follows its state (normal,
// hover, pressed, disabled, a spare fifth), that plays the hover sound when the pointer
// enters, and that reports a click to its screen.
#pragma once

#include <vector>

#include "shell/uicomponent.h"

enum UIButtonState { kButtonNormal = 0, kButtonHover = 1, kButtonPressed = 2, kButtonDisabled = 3, kButtonSpare = 4 };
const int kButtonStateCount = 5;

// One frame of the hover animation.
struct HoverFrame {
  __KZRECT rcSource;
  float fDuration;
};

class zyvUICButton : public zyvUIComponent {
 public:
  zyvUICButton();

  int IsKindOf(const ClassInfo* target) const override;
  ~zyvUICButton() override;
  void Release() override;
  void Render(float seconds) override;
  int OnMouseMove(float x, float y) override;
  int OnLButtonDown(float x, float y) override;
  int OnLButtonUp(float x, float y) override;

  // Loads every named state picture from the archive; an empty name leaves its slot.
  void LoadTextures(WideString archive, WideString normal, WideString hover, WideString pressed,
                    WideString disabled, WideString spare);
  void SetStateRects(__KZRECT normal, __KZRECT hover, __KZRECT pressed, __KZRECT disabled, __KZRECT spare);
  // States outside 0 to 4 are ignored.
  void SetState(int state);
  void AddHoverFrames(DWORD count, const HoverFrame* frames);
  void SetToggle(int toggle) { m_bToggle = toggle; }

  TextureResource* m_pStateTexture[kButtonStateCount] = {};
  __KZRECT m_rcState[kButtonStateCount] = {};
  INT m_nState = kButtonNormal;
  INT m_nHoverFrame = 0;
  float m_fHoverTime = 0;
  std::vector<HoverFrame*> m_vHoverFrames;
  INT m_bToggle = 0;
  INT m_bChecked = 0;
  float m_fCooldown = 0;
  INT m_bArmed = 0;

 private:
  bool HasTexture(int state) const;
  // The state's picture on the quad, when the state has one.
  void ShowState(int state);
};
