/*
 * Keeps an integer position and the pixel place of a thumb in step. SetRange comes first, because
 * Create reads the type to decide which parts to build and the counts to work out the pixels per
 * position; SetRects then needs the parts to exist. After that, arrow presses and SetScrollPos
 * change the position and move the thumb to match, while a drag moves the thumb by pixels and the
 * position follows in whole steps.
 */
#include "shell/uicscroll.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

template <class Control>
Control* MakePart(__KZRECT rect, const WideString& archive, const WideString& texture) {
  // Running out of memory yields null, not an exception; the other methods test a part before
  // using it.
  auto* part = new (std::nothrow) Control();
  if (part == nullptr) return nullptr;
  part->CreateFrame(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, 1.0f, archive, texture,
                    nullptr, 1);
  part->m_bVisible = 1;
  part->m_bBlend = 1;
  return part;
}

}  // namespace

void UIScrollDragSteps(float step, int last, int* position, float* rest) {
  // The comparison is strict: with step 4, a rest of exactly 4 waits for more movement. With step
  // 0 any non-zero rest gets through, hence the zero test before the division.
  if (!(std::fabs(*rest) > step)) return;
  if (step == 0) {
    *position = 0;
    return;
  }
  // The cast rounds toward zero, so both directions behave alike: step 4 and rest -10 give -2
  // steps and leave -2.
  int steps = static_cast<int>(*rest / step);
  *position = std::max(0, std::min(*position + steps, last));
  *rest -= steps * step;
}

zyvUICScroll::zyvUICScroll() = default;

int zyvUICScroll::IsKindOf(const ClassInfo* target) const { return classzyvUICScroll.IsA(target); }

void zyvUICScroll::Reset() {
  VYRGetClientRect(&m_rcClient);
  m_dwTextColor = 0xFFFFFFFF;
}

void zyvUICScroll::Release() {
  UIDestroy(&m_pUpButton);
  UIDestroy(&m_pDownButton);
  UIDestroy(&m_pThumb);
  zyvUIComponent::Release();
}

void zyvUICScroll::Render(float seconds) {
  if (!m_bVisible) return;
  if (m_pUpButton != nullptr) m_pUpButton->Render(seconds);
  if (m_pDownButton != nullptr) m_pDownButton->Render(seconds);
  if (m_pThumb != nullptr) m_pThumb->Render(seconds);
}

// Moves no thumb and computes no step; Create or SetTotal does that from these numbers.
void zyvUICScroll::SetRange(int type, int total, int visible) {
  m_nType = type;
  m_nTotal = total;
  m_nVisible = visible;
  m_nPos = 0;
}

float zyvUICScroll::ThumbLength() const {
  if (m_pThumb == nullptr) return 0;
  return UIScrollVertical(m_nType) ? m_pThumb->m_fHeight : m_pThumb->m_fWidth;
}

void zyvUICScroll::Create(WideString archive, WideString texture, __KZRECT up, __KZRECT down, __KZRECT thumb,
                          float length) {
  if (UIScrollHasArrows(m_nType)) {
    m_pUpButton = MakePart<zyvUICButton>(up, archive, texture);
    m_pDownButton = MakePart<zyvUICButton>(down, archive, texture);
    // The first three pictures share one texture; SetRects tells them apart by rectangle.
    for (zyvUICButton* arrow : {m_pUpButton, m_pDownButton})
      if (arrow != nullptr) arrow->LoadTextures(archive, texture, texture, texture, WideString(), WideString());
  }
  if (!UIScrollHasThumb(m_nType)) return;
  m_pThumb = MakePart<zyvUIComponent>(thumb, archive, texture);
  if (m_pThumb == nullptr) return;
  // The thumb's starting corner becomes the head of the track, the origin from which PlaceThumb
  // counts.
  m_fX = m_pThumb->m_fX;
  m_fY = m_pThumb->m_fY;
  m_fWidth = m_pThumb->m_fWidth;
  m_fHeight = m_pThumb->m_fHeight;
  if (UIScrollVertical(m_nType))
    m_fHeight = length;
  else
    m_fWidth = length;
  // The thumb can travel the track less its own length: 200 pixels, a thumb of 20 and 30 items
  // with 12 visible give 180 / 18 = 10 pixels per position. The test also keeps the divisor above
  // zero.
  if (m_nTotal > m_nVisible) m_fStep = (length - ThumbLength()) / (m_nTotal - m_nVisible);
}

// Each argument is read only if its part exists; `up` and `down` must then point to three
// rectangles.
void zyvUICScroll::SetRects(const __KZRECT* up, const __KZRECT* down, const __KZRECT* thumb) {
  const __KZRECT none{};
  if (m_pUpButton != nullptr) m_pUpButton->SetStateRects(up[0], up[1], up[2], none, none);
  if (m_pDownButton != nullptr) m_pDownButton->SetStateRects(down[0], down[1], down[2], none, none);
  if (m_pThumb != nullptr) m_pThumb->SetTextureRect(*thumb);
}

void zyvUICScroll::PlaceThumb(int position) {
  if (m_pThumb == nullptr) return;
  if (UIScrollVertical(m_nType))
    m_pThumb->SetPosition(m_fX, m_fY + position * m_fStep);
  else if (UIScrollHorizontal(m_nType))
    m_pThumb->SetPosition(m_fX + position * m_fStep, m_fY);
}

void zyvUICScroll::SetTotal(int total) {
  m_nTotal = total;
  if (total <= m_nVisible) return;
  float track = UIScrollVertical(m_nType) ? m_fHeight : m_fWidth;
  m_fStep = (track - ThumbLength()) / (total - m_nVisible);
  // The position stays but its pixel place shifts: over 180 pixels, position 5 lies at 50 with 18
  // steps and at 25 with 36.
  PlaceThumb(m_nPos);
}

// Nothing is clamped here, so the caller keeps the position within 0 to total minus visible.
void zyvUICScroll::SetScrollPos(int position) {
  m_nPos = position;
  if (m_nTotal > m_nVisible) PlaceThumb(position);
}

int zyvUICScroll::OnLButtonDown(float x, float y) {
  int result = 0;
  if (UIScrollHasArrows(m_nType)) {
    if (m_pUpButton != nullptr && m_pUpButton->OnLButtonDown(x, y)) {
      m_nPos = std::max(0, m_nPos - 1);
      result = 1;
      PlaceThumb(m_nPos);
    } else if (m_pDownButton != nullptr && m_pDownButton->OnLButtonDown(x, y)) {
      if (m_nTotal > m_nVisible && m_nPos < LastPosition()) ++m_nPos;
      result = 1;
      PlaceThumb(m_nPos);
    }
  }
  if (m_pThumb != nullptr && m_pThumb->HitTest(x, y)) {
    // The stored coordinate doubles as the drag flag: OnMouseMove and OnLButtonUp take non-zero as
    // a drag in progress.
    if (UIScrollVertical(m_nType))
      m_fDragY = y;
    else
      m_fDragX = x;
    m_fDragRest = 0;
    return 1;
  }
  return result;
}

int zyvUICScroll::OnMouseMove(float x, float y) {
  if (m_pThumb == nullptr) return 0;
  float end = LastPosition() * m_fStep;
  if (m_fDragY != 0 && UIScrollVertical(m_nType)) {
    // The movement goes both into the thumb's pixel place and into the rest. With step 10, three
    // moves of 4 pixels bring the rest to 12; the third raises the position by one and leaves 2.
    float d = y - m_fDragY;
    float thumb_y = m_pThumb->m_fY + d;
    m_fDragRest += d;
    m_fDragY = y;
    UIScrollDragSteps(m_fStep, LastPosition(), &m_nPos, &m_fDragRest);
    thumb_y = std::min(std::max(thumb_y, m_fY), m_fY + end);
    m_pThumb->SetPosition(m_pThumb->m_fX, thumb_y);
    return 1;
  }
  if (m_fDragX != 0 && UIScrollHorizontal(m_nType)) {
    float d = x - m_fDragX;
    float thumb_x = m_pThumb->m_fX + d;
    m_fDragRest += d;
    m_fDragX = x;
    UIScrollDragSteps(m_fStep, LastPosition(), &m_nPos, &m_fDragRest);
    thumb_x = std::min(std::max(thumb_x, m_fX), m_fX + end);
    m_pThumb->SetPosition(thumb_x, m_pThumb->m_fY);
    return 1;
  }
  return 0;
}

int zyvUICScroll::OnLButtonUp(float x, float y) {
  if (UIScrollHasArrows(m_nType)) {
    if (m_pUpButton != nullptr && m_pUpButton->OnLButtonUp(x, y)) return 1;
    if (m_pDownButton != nullptr && m_pDownButton->OnLButtonUp(x, y)) return 1;
  }
  if (m_fDragX == 0 && m_fDragY == 0) return 0;
  m_fDragRest = 0;
  m_fDragX = 0;
  m_fDragY = 0;
  // Snaps the thumb to its whole position: with step 10 and position 3, an offset of 34 becomes
  // 30.
  PlaceThumb(m_nPos);
  return 1;
}
