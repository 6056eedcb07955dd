/*
 * Runs a button's state machine and shows the picture that belongs to the current state. Mouse
 * handlers change m_nState and call ShowState, which puts that state's texture and rectangle on
 * the quad; Render then advances the hover animation and draws. A plain button reports its click
 * on release, while a toggle flips on the press and ignores moves and releases. The button owns
 * its hover frame copies.
 */
#include "shell/uicbutton.h"

#include <new>

#include "shell/soundmanager.h"

zyvUICButton::zyvUICButton() = default;

zyvUICButton::~zyvUICButton() {
  for (HoverFrame* frame : m_vHoverFrames) delete frame;
}

int zyvUICButton::IsKindOf(const ClassInfo* target) const { return classzyvUICButton.IsA(target); }

void zyvUICButton::Release() {
  for (TextureResource*& texture : m_pStateTexture) ReleaseResource(reinterpret_cast<ResourceObject**>(&texture));
  for (HoverFrame* frame : m_vHoverFrames) delete frame;
  // Emptying the list keeps the destructor from deleting the same frames again.
  m_vHoverFrames.clear();
  zyvUIComponent::Release();
}

void zyvUICButton::LoadTextures(WideString archive, WideString normal, WideString hover, WideString pressed,
                                WideString disabled, WideString spare) {
  // The order must match UIButtonState, because the index is used as the state.
  WideString* names[kButtonStateCount] = {&normal, &hover, &pressed, &disabled, &spare};
  m_hArchive = nullptr;
  if (!KZOpenZGA(&m_hArchive, archive.UpdateAnsi(archive.text))) m_hArchive = nullptr;
  for (int state = 0; state < kButtonStateCount; ++state) {
    if (names[state]->IsEmpty()) continue;
    auto* texture = new (std::nothrow) TextureResource();
    if (texture == nullptr) continue;
    m_pStateTexture[state] = texture;
    if (VYRLoadTextureEx(&texture->m_pHandle, m_hArchive, names[state]->UpdateAnsi(names[state]->text), 0))
      texture->Create();
  }
  if (m_hArchive != nullptr) KZCloseZGA(m_hArchive);
  m_hArchive = nullptr;
}

void zyvUICButton::SetStateRects(__KZRECT normal, __KZRECT hover, __KZRECT pressed, __KZRECT disabled,
                                 __KZRECT spare) {
  const __KZRECT rects[kButtonStateCount] = {normal, hover, pressed, disabled, spare};
  for (int state = 0; state < kButtonStateCount; ++state) m_rcState[state] = rects[state];
  ShowState(kButtonNormal);
}

bool zyvUICButton::HasTexture(int state) const { return m_pStateTexture[state] != nullptr; }

void zyvUICButton::ShowState(int state) {
  // A state without a texture keeps the previous picture on the quad.
  if (!HasTexture(state)) return;
  VYRPrimitiveSetTexture(Quad(), m_pStateTexture[state]->m_pHandle);
  SetTextureRect(m_rcState[state]);
}

void zyvUICButton::SetState(int state) {
  if (state < 0 || state >= kButtonStateCount) return;
  m_nState = state;
  ShowState(state);
}

void zyvUICButton::AddHoverFrames(DWORD count, const HoverFrame* frames) {
  for (DWORD i = 0; i < count; ++i) {
    auto* copy = new (std::nothrow) HoverFrame(frames[i]);
    if (copy != nullptr) m_vHoverFrames.push_back(copy);
  }
}

int zyvUICButton::OnMouseMove(float x, float y) {
  if (m_nState == kButtonDisabled || m_bToggle) return 0;
  if (HitTest(x, y)) {
    // Only a normal button turns to hover, so a pressed one stays pressed while the pointer moves
    // within it.
    if (m_nState == kButtonNormal && HasTexture(kButtonHover)) {
      m_nState = kButtonHover;
      ShowState(kButtonHover);
      if (!m_bHover) {
        const __KZVECTOR origin{};
        if (g_pSoundManager != nullptr) g_pSoundManager->Play(kUIHoverSound, &origin, &origin, 0);
        m_bHover = 1;
      }
    }
    return 1;
  }
  m_nState = kButtonNormal;
  m_fHoverTime = 0;
  m_nHoverFrame = 0;
  ShowState(kButtonNormal);
  return 0;
}

int zyvUICButton::OnLButtonDown(float x, float y) {
  if (m_nState == kButtonDisabled || !HitTest(x, y)) return 0;
  if (m_bToggle) {
    m_bChecked = !m_bChecked;
    m_nState = m_bChecked ? kButtonPressed : kButtonNormal;
  } else {
    m_nState = kButtonPressed;
  }
  ShowState(m_nState);
  m_bArmed = 1;
  return 1;
}

int zyvUICButton::OnLButtonUp(float x, float y) {
  if (m_nState == kButtonDisabled || m_bToggle || m_bArmed != 1) return 0;
  // Disarmed before the hit test, so a press that is dragged off and released elsewhere is
  // cancelled and returns 0.
  m_bArmed = 0;
  if (!HitTest(x, y)) return 0;
  m_nState = kButtonNormal;
  ShowState(kButtonNormal);
  return 1;
}

void zyvUICButton::Render(float seconds) {
  if (m_fCooldown > 0) m_fCooldown -= seconds;
  if (m_nState == kButtonHover && !m_vHoverFrames.empty()) {
    m_fHoverTime += seconds;
    // Entering hover shows the state's own rectangle while frame 0 runs its time; frame 0's
    // rectangle appears once the index wraps. With three frames the index goes 0, 1, 2, 0.
    if (m_vHoverFrames[m_nHoverFrame]->fDuration <= m_fHoverTime) {
      m_fHoverTime = 0;
      m_nHoverFrame = (m_nHoverFrame + 1) % static_cast<int>(m_vHoverFrames.size());
      SetTextureRect(m_vHoverFrames[m_nHoverFrame]->rcSource);
    }
  }
  // Without a picture for the state the base component isn't rendered either.
  if (!HasTexture(m_nState)) return;
  VYRPrimitiveSetTexture(Quad(), m_pStateTexture[m_nState]->m_pHandle);
  zyvUIComponent::Render(seconds);
}
