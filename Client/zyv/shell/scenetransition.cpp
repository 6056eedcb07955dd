/*
 * Turns elapsed time into the length of the two curtain panels. Start shows or hides them and sets
 * the first fraction; Update then advances the progress, maps it through SceneTransitionFraction
 * and passes the result to both panels. An opening curtain hides itself when done, while a closing
 * one stays visible at full cover until the next Start.
 */
#include "shell/scenetransition.h"

#include <new>

namespace {

struct PanelLayout {
  const char* picture;
  float y, height;
  __KZRECT source;
  float length;
  int direction;
};

const char* const kPanelArchive = ".\\Textures\\commons.zga";
const PanelLayout kLowerPanel = {"changeScene1.png", 244, 524, {0, 0, 1024, 524}, 523, 7};
const PanelLayout kUpperPanel = {"changeScene.png", 0, 647, {0, 0, 1024, 647}, 647, 6};

zyvUIProgress* MakePanel(const PanelLayout& layout) {
  auto* panel = new (std::nothrow) zyvUIProgress();
  if (panel == nullptr) return nullptr;
  panel->CreateFrame(0, layout.y, 1024, layout.height, 0.5f, kPanelArchive, layout.picture, &layout.source, 1);
  panel->SetLength(layout.length);
  panel->SetDirection(layout.direction);
  panel->m_bBlend = 1;
  panel->m_bVisible = 0;
  return panel;
}

}  // namespace

bool SceneTransitionFraction(int opening, float p, float* fraction) {
  // Opening holds full cover until 0.1, then shrinks in a straight line to nothing at 0.5:
  // progress 0.3 gives 1 - 0.2 x 2.5 = 0.5.
  if (opening) {
    if (p < 0.1f) {
      *fraction = 1;
    } else if (0.1f < p && p < 0.5f) {
      *fraction = 1 - (p - 0.1f) * 2.5f;
    } else if (p > 0.51f) {
      *fraction = 0;
    } else {
      return false;
    }
    return true;
  }
  // Closing reaches full cover at 0.2, springs back to 0.9 at 0.25 and settles at 1 again by 0.3:
  // progress 0.22 gives 1 - 0.02 x 2 = 0.96.
  if (p < 0.2f) {
    *fraction = p * 5;
  } else if (0.2f < p && p < 0.25f) {
    *fraction = 1 - (p - 0.2f) * 2;
  } else if (0.25f < p && p < 0.3f) {
    *fraction = (p - 0.25f) * 2 + 0.9f;
  } else if (p > 0.31f) {
    *fraction = 1;
  } else {
    return false;
  }
  return true;
}

SceneTransition::SceneTransition() = default;

SceneTransition::~SceneTransition() = default;

void SceneTransition::Load() {
  m_pLowerPanel = MakePanel(kLowerPanel);
  m_pUpperPanel = MakePanel(kUpperPanel);
}

void SceneTransition::SetFraction(float fraction) {
  if (m_pLowerPanel != nullptr) m_pLowerPanel->SetValue(fraction, 1);
  if (m_pUpperPanel != nullptr) m_pUpperPanel->SetValue(fraction, 1);
}

void SceneTransition::Start(int active, int opening) {
  if (m_pLowerPanel != nullptr) m_pLowerPanel->m_bVisible = active == 1;
  if (m_pUpperPanel != nullptr) m_pUpperPanel->m_bVisible = active == 1;
  SetFraction(opening ? 1.0f : 0.0f);
  m_bRunning = active;
  m_fProgress = 0;
  m_bOpening = opening;
}

void SceneTransition::Update(float elapsed) {
  // A step of a second or more is dropped whole, so one long frame cannot skip the transition.
  if (m_bRunning && elapsed < 1.0f) m_fProgress += elapsed;
  if (m_fProgress > 1.0f) {
    // Zero progress also makes the next test return, which leaves the panels at their last
    // fraction.
    m_fProgress = 0;
    m_bRunning = 0;
  }
  if (!(0 < m_fProgress && m_fProgress < 1.0f)) return;
  float fraction = 0;
  if (!SceneTransitionFraction(m_bOpening, m_fProgress, &fraction)) return;
  SetFraction(fraction);
  // Past 0.51 the opening fraction is 0, so the panels can be hidden without a visible jump.
  if (m_bOpening && m_fProgress > 0.51f) Start(0, 0);
}

void SceneTransition::Render(float seconds) {
  if (m_pLowerPanel != nullptr) m_pLowerPanel->Render(seconds);
  if (m_pUpperPanel != nullptr) m_pUpperPanel->Render(seconds);
}

void SceneTransition::Release() {
  UIDestroy(&m_pLowerPanel);
  UIDestroy(&m_pUpperPanel);
}
