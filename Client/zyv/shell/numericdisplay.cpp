/*
 * Builds, feeds and draws one of the match's number displays: a clock, a points counter or a push
 * counter, chosen by kind. Create makes the parts of that kind alone, and Render and Release
 * follow the same branches. The game kind, team mode and goal are read while the parts are made,
 * so they have to be set before Create. A part is either a still picture or a strip of digits cut
 * from a texture, and the setters afterwards change only the digits.
 */
#include "shell/numericdisplay.h"

#include <new>

namespace {

const char* const kArchive = ".\\Textures\\ingameui.zga";
const char* const kInGameUI = ".\\Textures\\ingameui.png";
const char* const kTimeNumber = ".\\Textures\\time_number.png";
const char* const kPointNumber = ".\\Textures\\point_number.png";
const char* const kPushNumber = ".\\Textures\\push_number.png";

struct Place {
  float x, y, width, height;
};

// The parameters of zyvUICNumbers::Create.
struct Strip {
  // Each strip built below repeats as its cell the rectangle passed to CreateFrame, with `step`
  // equal to the cell's width, so the two have to be changed together.
  float spacing, cell_x, cell_y, cell_width, cell_height, step;
  DWORD count;
};

zyvUIComponent* MakePicture(const char* texture, const Place& place, const __KZRECT& rect) {
  auto* picture = new (std::nothrow) zyvUIComponent();
  // When memory runs out the part stays null; Draw and the setters test for that, so the display
  // goes on without it.
  if (picture == nullptr) return nullptr;
  picture->CreateFrame(place.x, place.y, place.width, place.height, 1.0f, kArchive, texture, &rect, 1);
  picture->m_bBlend = 1;
  picture->m_bVisible = 1;
  return picture;
}

zyvUICNumbers* MakeStrip(const char* texture, const Place& place, const __KZRECT& rect, const Strip& strip) {
  auto* digits = new (std::nothrow) zyvUICNumbers();
  if (digits == nullptr) return nullptr;
  digits->CreateFrame(place.x, place.y, place.width, place.height, 1.0f, kArchive, texture, &rect, 1);
  digits->m_bBlend = 1;
  digits->m_bVisible = 1;
  digits->Create(strip.spacing, strip.cell_x, strip.cell_y, strip.cell_width, strip.cell_height, strip.step,
                 strip.count);
  return digits;
}

template <class Part>
void Draw(Part* part, float seconds) {
  if (part != nullptr) part->Render(seconds);
}

}  // namespace

void NumericClockTime(int seconds, int time_limit, int count_up, DWORD* minutes, DWORD* second_part) {
  // With a limit of 180 and 65 seconds gone, a countdown shows 115, that is 1 minute and 55
  // seconds. Past the limit the value is held at 0, which also keeps the unsigned casts below from
  // wrapping.
  int shown = count_up ? seconds : time_limit - seconds;
  if (shown < 0) shown = 0;
  *minutes = static_cast<DWORD>(shown / 60);
  *second_part = static_cast<DWORD>(shown - 60 * (shown / 60));
}

NumericDisplay::NumericDisplay() = default;

NumericDisplay::~NumericDisplay() = default;

void NumericDisplay::Create(int kind, int count_up) {
  m_nKind = kind;
  // `count_up` matters to the clock kinds alone. A kind that matches no branch creates nothing.
  if (Clock()) {
    m_bCountUp = count_up;
    CreateClock();
  } else if (kind == kNumericPoints) {
    CreatePoints();
  } else if (kind == kNumericPushCount) {
    CreatePushCount();
  }
}

void NumericDisplay::CreateClock() {
  const bool large = m_nKind == kNumericLargeClock;
  // The large clock shows the 56 by 70 cell at full size and the other at half size; both cut the
  // same texture cells.
  const float size = large ? 56 : 28, height = large ? 70 : 35;
  // The digits start at x 56 because the colon takes the first cell of the same texture.
  const __KZRECT digit_rect = {56, 0, 112, 70};
  const Strip strip = {large ? 52.0f : 23.0f, 56, 0, 56, 70, 56, 2};
  m_pMinutes = MakeStrip(kTimeNumber, {large ? 390.0f : 907.0f, 7, size, height}, digit_rect, strip);
  m_pSeconds = MakeStrip(kTimeNumber, {large ? 530.0f : 966.0f, 7, size, height}, digit_rect, strip);
  m_pColon = MakePicture(kTimeNumber, {large ? 479.0f : 946.0f, 7, size, height}, {0, 0, 56, 70});
}

void NumericDisplay::CreatePoints() {
  if (m_nGameKind == kGameNormal) {
    const bool team = m_bTeamMode != 0;
    const __KZRECT icon = team ? __KZRECT{498, 196, 557, 255} : __KZRECT{380, 196, 439, 255};
    m_pPointIcon = MakePicture(kInGameUI, team ? Place{244, 10, 59, 59} : Place{414, 8, 59, 59}, icon);
    // Team digits come from a row 128 pixels lower than the others, 192 against 64. Both the
    // rectangle and the strip take `cell_y`, so they stay on the same row.
    const float cell_y = team ? 192 : 64;
    const __KZRECT rect = {56, static_cast<LONG>(cell_y), 112, static_cast<LONG>(cell_y) + 64};
    m_pPoints = MakeStrip(kPointNumber, team ? Place{293, 10, 56, 64} : Place{465, 10, 56, 64}, rect,
                          {36, 56, cell_y, 56, 64, 56, 3});
  } else if (m_nGameKind == kGamePush) {
    m_pPointIcon = MakePicture(kInGameUI, {214, 10, 59, 59}, {498, 196, 557, 255});
    m_pPoints = MakeStrip(kPushNumber, {275, 19, 51, 51}, {0, 0, 51, 51}, {51, 0, 0, 51, 51, 51, 1});
    m_pPointSign = MakePicture(kPushNumber, {319, 27, 40, 40}, {400, 100, 440, 140});
    m_pPointGoal = MakeStrip(kPushNumber, {350, 30, 40, 40}, {0, 100, 40, 140}, {40, 0, 100, 40, 40, 40, 1});
    // The goal is written once, here, and no setter touches it again, so a later change of m_nGoal
    // does not show.
    if (m_pPointGoal != nullptr) m_pPointGoal->SetNumber(m_nGoal);
  }
}

void NumericDisplay::CreatePushCount() {
  if (m_nGameKind == kGameNormal) {
    m_pPushIcon = MakePicture(kInGameUI, {598, 10, 59, 59}, {439, 196, 498, 255});
    m_pPushCount = MakeStrip(kPointNumber, {646, 10, 56, 64}, {56, 0, 112, 64}, {36, 56, 0, 56, 64, 56, 3});
    m_pPushBadge = MakePicture(kPointNumber, {478, 5, 56, 54}, {616, 0, 672, 54});
    // The x of 223 here, and 194 in a push game, are the side 0 places that PlaceCounter also
    // uses; change them in both methods.
    m_pCounterPanel = MakePicture(kInGameUI, {223, 0, 215, 82}, {557, 196, 772, 279});
  } else if (m_nGameKind == kGamePush) {
    m_pPushIcon = MakePicture(kInGameUI, {628, 10, 59, 59}, {439, 196, 498, 255});
    m_pPushCount = MakeStrip(kPushNumber, {691, 19, 51, 51}, {0, 0, 51, 51}, {51, 0, 0, 51, 51, 51, 1});
    m_pPushSign = MakePicture(kPushNumber, {735, 27, 40, 40}, {400, 60, 440, 100});
    m_pPushGoal = MakeStrip(kPushNumber, {766, 30, 40, 40}, {0, 60, 40, 100}, {40, 0, 60, 40, 40, 40, 1});
    if (m_pPushGoal != nullptr) m_pPushGoal->SetNumber(m_nGoal);
    m_pPushBadge = MakePicture(kPushNumber, {464, 3, 92, 92}, {0, 140, 92, 232});
    m_pCounterPanel = MakePicture(kInGameUI, {194, 0, 215, 82}, {557, 196, 772, 279});
  }
}

// The destructor destroys no parts, so this has to run first. It picks them by m_nKind, which must
// still be what Create stored.
void NumericDisplay::Release() {
  if (Clock()) {
    UIDestroy(&m_pMinutes);
    UIDestroy(&m_pSeconds);
    UIDestroy(&m_pColon);
  } else if (m_nKind == kNumericPoints) {
    UIDestroy(&m_pPoints);
    UIDestroy(&m_pPointIcon);
    UIDestroy(&m_pPointSign);
    UIDestroy(&m_pPointGoal);
  } else if (m_nKind == kNumericPushCount) {
    UIDestroy(&m_pPushCount);
    UIDestroy(&m_pPushIcon);
    UIDestroy(&m_pPushBadge);
    UIDestroy(&m_pCounterPanel);
    UIDestroy(&m_pPushSign);
    UIDestroy(&m_pPushGoal);
  }
}

void NumericDisplay::Render(float seconds) {
  // Blending and the alpha test are switched on for the parts and off again at the end; a return
  // in between would leave them on for whatever is drawn next.
  VYRTurnAlphaBlend(1);
  VYRTurnAlphaTestCmp(1, 1, D3DCMP_GREATEREQUAL);
  if (Clock()) {
    Draw(m_pColon, seconds);
    Draw(m_pMinutes, seconds);
    Draw(m_pSeconds, seconds);
  } else if (m_nKind == kNumericPoints) {
    // The digits overlap the icon's right edge, starting at 293 in a team game where the icon ends
    // at 244 + 59 = 303, so the order of these two draws matters.
    Draw(m_pPointIcon, seconds);
    Draw(m_pPoints, seconds);
    if (m_nGameKind == kGamePush) {
      Draw(m_pPointSign, seconds);
      Draw(m_pPointGoal, seconds);
    }
  } else if (m_nKind == kNumericPushCount && ShowsPushCount()) {
    Draw(m_pPushIcon, seconds);
    Draw(m_pPushCount, seconds);
    Draw(m_pPushBadge, seconds);
    Draw(m_pCounterPanel, seconds);
    if (m_nGameKind == kGamePush) {
      Draw(m_pPushSign, seconds);
      Draw(m_pPushGoal, seconds);
    }
  }
  VYRTurnAlphaTestCmp(0, 1, D3DCMP_GREATEREQUAL);
  VYRTurnAlphaBlend(0);
}

// `seconds` is the time elapsed even for a countdown; the limit and direction are applied here on
// each call.
void NumericDisplay::SetTime(int seconds) {
  DWORD minutes = 0, second_part = 0;
  NumericClockTime(seconds, m_nTimeLimit, m_bCountUp, &minutes, &second_part);
  if (m_pSeconds != nullptr) m_pSeconds->SetNumber(second_part);
  if (m_pMinutes != nullptr) m_pMinutes->SetNumber(minutes);
}

void NumericDisplay::SetPoints(DWORD points) {
  if (m_pPoints != nullptr) m_pPoints->SetNumber(points);
}

void NumericDisplay::SetPushCount(DWORD count) {
  // While ShowsPushCount() is false the strip keeps its old number, and Render does not draw it
  // either.
  if (ShowsPushCount() && m_pPushCount != nullptr) m_pPushCount->SetNumber(count);
}

void NumericDisplay::PlaceCounter(int side) {
  // Only CreatePushCount makes this panel, so the other kinds have nothing to move. A side other
  // than 0 or 1, or another game kind, leaves the panel where it is.
  if (m_pCounterPanel == nullptr || (side != 0 && side != 1)) return;
  float x;
  if (m_nGameKind == kGameNormal)
    x = side == 0 ? 223 : 577;
  else if (m_nGameKind == kGamePush)
    x = side == 0 ? 194 : 607;
  else
    return;
  m_pCounterPanel->SetPosition(x, 0);
}
