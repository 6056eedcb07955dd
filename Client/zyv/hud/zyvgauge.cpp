#include "hud/zyvgauge.h"

#include <new>

namespace {

const float kDepth = 1.0f;
// The value a full-size frame stands for: the bar spans `width` for 200 points across,
// `height` for 250 upwards.
const float kAcrossPoints = 200.0f;
const float kUpwardPoints = 250.0f;
// The frame pieces, in screen pixels and picture cells, for a bar of length L: the
// middle piece stretches by L - kFrameShort.
const float kFrameShort = 50.0f;
const __KZRECT kAcrossBackCell = {100, 83, 150, 98};
const __KZRECT kUpwardBackCell = {124, 0, 139, 50};
const float kAcrossFrameX = 147.0f, kAcrossFrameY = 689.0f, kAcrossFrameHeight = 80.0f;
const __KZRECT kAcrossMiddleCell = {159, 200, 206, 280};
const float kAcrossCapWidth = 57.0f;
const __KZRECT kAcrossCapCell = {218, 200, 274, 280};
const float kUpwardFrameBottom = 628.0f, kUpwardFrameWidth = 88.0f;
const __KZRECT kUpwardMiddleCell = {0, 80, 88, 128};
const float kUpwardCapHeight = 69.0f;
const __KZRECT kUpwardCapCell = {0, 0, 88, 68};

void Show(zyvUIComponent* part) {
  part->m_bVisible = 1;
  part->m_bBlend = 1;
}

void Move(zyvUIComponent* part, float dx, float dy) {
  if (part != nullptr) part->SetPosition(part->m_fX + dx, part->m_fY + dy);
}

void Grow(zyvUIComponent* part, float dw, float dh) {
  if (part != nullptr) part->SetSize(part->m_fWidth + dw, part->m_fHeight + dh);
}

}  // namespace

Gauge::Gauge() = default;

Gauge::~Gauge() = default;

zyvUIComponent* Gauge::MakePart(float x, float y, float width, float height, const char* archive, const char* texture,
                                __KZRECT cell) {
  auto* part = new (std::nothrow) zyvUIComponent();
  if (part == nullptr) return nullptr;
  part->CreateFrame(x, y, width, height, kDepth, archive, texture, &cell, 1);
  Show(part);
  return part;
}

void Gauge::Build(float x, float y, float width, float height, float value, const char* archive, const char* texture,
                  __KZRECT bar_cell) {
  m_pBar = new (std::nothrow) zyvUIProgress();
  float length = 0.0f;
  if (m_nOrientation == 0) {
    m_fPixelsPerPoint = width / kAcrossPoints;
    length = value * m_fPixelsPerPoint;
    width = length;
    if (m_pBar != nullptr) {
      m_pBar->CreateFrame(x, y, width, height, kDepth, archive, texture, &bar_cell, 1);
      m_pBar->SetDirection(0);
    }
  } else if (m_nOrientation == 1) {
    m_fPixelsPerPoint = height / kUpwardPoints;
    length = value * m_fPixelsPerPoint;
    y += height - length;
    height = length;
    if (m_pBar != nullptr) {
      m_pBar->CreateFrame(x, y, width, height, kDepth, archive, texture, &bar_cell, 1);
      m_pBar->SetDirection(3);
    }
  }
  if (m_pBar != nullptr) {
    m_pBar->SetLength(length);
    Show(m_pBar);
  }
  const float stretch = length - kFrameShort;
  if (m_nOrientation == 0) {
    m_pBack = MakePart(x, y, width, height, archive, texture, kAcrossBackCell);
    m_pMiddle =
        MakePart(kAcrossFrameX, kAcrossFrameY, stretch, kAcrossFrameHeight, archive, texture, kAcrossMiddleCell);
    m_pCap = MakePart(stretch + kAcrossFrameX, kAcrossFrameY, kAcrossCapWidth, kAcrossFrameHeight, archive, texture,
                      kAcrossCapCell);
  } else {
    m_pBack = MakePart(x, y, width, height, archive, texture, kUpwardBackCell);
    const float middle_top = kUpwardFrameBottom - stretch;
    m_pMiddle = MakePart(0, middle_top, kUpwardFrameWidth, stretch, archive, texture, kUpwardMiddleCell);
    m_pCap = MakePart(0, middle_top - kUpwardCapHeight, kUpwardFrameWidth, kUpwardCapHeight, archive, texture,
                      kUpwardCapCell);
  }
  m_fMax = value;
}

void Gauge::SetValue(float value) {
  if (m_pBar == nullptr) return;
  // A maximum of 0 (a player built with nothing) shows an empty bar, not a NaN one.
  m_pBar->SetValue(m_fMax != 0.0f ? value / m_fMax : 0.0f, 0);
}

void Gauge::SetMax(float maximum) {
  // The new length comes from the scale, not from the ratio to the old maximum, so a
  // gauge built at 0 still stretches.
  const float length = m_pBar != nullptr ? m_pBar->m_fLength : m_fMax * m_fPixelsPerPoint;
  const float extra = maximum * m_fPixelsPerPoint - length;
  m_fMax = maximum;
  if (m_nOrientation == 0) {
    Grow(m_pMiddle, extra, 0);
    Move(m_pCap, extra, 0);
    Grow(m_pBack, extra, 0);
  } else {
    // The middle piece grows one pixel more than it moves: its bottom edge creeps down
    // a pixel at each call, as the frame has always done.
    Move(m_pMiddle, 0, -extra);
    Grow(m_pMiddle, 0, extra + 1);
    Move(m_pCap, 0, -extra);
    Move(m_pBack, 0, -extra);
    Grow(m_pBack, 0, extra);
    if (m_pBar != nullptr && m_pBack != nullptr) m_pBar->SetPosition(m_pBack->m_fX, m_pBack->m_fY);
  }
  if (m_pBar != nullptr) m_pBar->SetLength(length + extra);
}

void Gauge::Update(float seconds) {
  if (m_pBar != nullptr) m_pBar->Update(seconds);
}

void Gauge::Render(float seconds) {
  zyvUIComponent* const parts[] = {m_pBack, m_pBar, m_pMiddle, m_pCap};
  for (zyvUIComponent* part : parts)
    if (part != nullptr) part->Render(seconds);
}

void Gauge::Release() {
  UIDestroy(&m_pBar);
  UIDestroy(&m_pBack);
  UIDestroy(&m_pMiddle);
  UIDestroy(&m_pCap);
}
