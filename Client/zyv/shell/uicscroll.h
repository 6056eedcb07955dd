// A scroll bar or slider over an integer position: a thumb dragged along a track in
// equal pixel steps per position, and optionally two arrow buttons stepping by one.
#pragma once

#include "shell/uicbutton.h"

// Types: 0 arrows and thumb, horizontal; 1 the same, vertical; 2 thumb only,
// horizontal; 3 thumb only, vertical; 4 and 5 arrows only.
inline bool UIScrollHasArrows(int type) { return type == 0 || type == 1 || type == 4 || type == 5; }
inline bool UIScrollHasThumb(int type) { return type >= 0 && type <= 3; }
inline bool UIScrollVertical(int type) { return type == 1 || type == 3; }
inline bool UIScrollHorizontal(int type) { return type == 0 || type == 2; }

// Turns the drag remainder into whole positions: when |*rest| > step, moves *position
// by the whole steps in it (clamped to 0..last) and keeps the rest; with step 0 the
// position falls to 0.
void UIScrollDragSteps(float step, int last, int* position, float* rest);

class zyvUICScroll : public zyvUIComponent {
 public:
  zyvUICScroll();

  int IsKindOf(const ClassInfo* target) const override;
  void Reset() override;
  void Release() override;
  void Render(float seconds) override;
  int OnMouseMove(float x, float y) override;
  int OnLButtonDown(float x, float y) override;
  int OnLButtonUp(float x, float y) override;

  void SetRange(int type, int total, int visible);
  void Create(WideString archive, WideString texture, __KZRECT up, __KZRECT down, __KZRECT thumb, float length);
  void SetRects(const __KZRECT* up, const __KZRECT* down, const __KZRECT* thumb);
  void SetTotal(int total);
  void SetScrollPos(int position);

  INT m_nType = 0;
  INT m_nTotal = 0;
  INT m_nVisible = 0;
  INT m_nPos = 0;
  zyvUICButton* m_pUpButton = nullptr;
  zyvUICButton* m_pDownButton = nullptr;
  zyvUIComponent* m_pThumb = nullptr;
  float m_fDragX = 0, m_fDragY = 0;
  float m_fStep = 0;
  float m_fDragRest = 0;

 private:
  int LastPosition() const { return m_nTotal - m_nVisible; }
  void PlaceThumb(int position);
  float ThumbLength() const;
};
