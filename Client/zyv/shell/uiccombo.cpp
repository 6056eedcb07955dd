/*
 * Builds a drop-down list out of simpler components: a text field, an arrow button, a list frame
 * and one component per item. Create lays out the fixed parts, and AddItem stacks items below them
 * and stretches the frame. A press on the field or arrow opens the list, moves change the
 * highlight, and a release over an item chooses it and closes the list. m_nHighlighted follows the
 * pointer, while m_nSelected is the choice whose text the field shows.
 */
#include "shell/uiccombo.h"

#include <new>

namespace {

const char* const kComboArchive = ".\\Textures\\commons.zga";
const char* const kComboPicture = ".\\Textures\\Combobox.png";
const DWORD kCentred = 5;  // DT_CENTER | DT_VCENTER
const DWORD kWordBreak = 0x10;
const __KZRECT kArrowNormal = {0, 0, 32, 32};
const __KZRECT kArrowHover = {32, 0, 64, 32};
const __KZRECT kArrowPressed = {64, 0, 96, 32};
const __KZRECT kListFrame = {96, 0, 128, 32};

}  // namespace

zyvUICCombo::zyvUICCombo() = default;

int zyvUICCombo::IsKindOf(const ClassInfo* target) const { return classzyvUICCombo.IsA(target); }

void zyvUICCombo::Release() {
  for (zyvUIComponent*& item : m_vItems) UIDestroy(&item);
  m_vItems.clear();
  UIDestroy(&m_pEdit);
  UIDestroy(&m_pListFrame);
  UIDestroy(&m_pDropButton);
  zyvUIComponent::Release();
}

// The component's own position, height and font must be set beforehand, as the parts are placed
// and styled from them. The last argument is ignored: items are centred whatever it holds.
void zyvUICCombo::Create(float width, float height, DWORD) {
  m_fListX = m_fX;
  m_fListY = m_fY + m_fHeight;
  m_dwItemFormat = kCentred;
  m_fItemWidth = width;
  m_fItemHeight = height;

  m_pEdit = new (std::nothrow) zyvUIComponent();
  if (m_pEdit != nullptr) {
    m_pEdit->CreateFrame(m_fX, m_fY, width, height, 1.0f, WideString(), WideString(), nullptr, 1);
    m_pEdit->SetFont(m_pFont, 0xFFFFFFFF, 0, kWordBreak);
    m_pEdit->m_strText.Clear();
    m_pEdit->m_dwTextFormat = m_dwItemFormat;
    m_pEdit->m_bDrawQuad = 0;
    m_pEdit->m_bVisible = 1;
  }

  m_pDropButton = new (std::nothrow) zyvUICButton();
  if (m_pDropButton != nullptr) {
    const __KZRECT none{};
    // The arrow is a square as high as the field, placed directly to its right.
    m_pDropButton->CreateFrame(m_fX + width, m_fY, height, height, 1.0f, kComboArchive, kComboPicture, &none, 1);
    m_pDropButton->LoadTextures(kComboArchive, kComboPicture, kComboPicture, kComboPicture, WideString(),
                                WideString());
    m_pDropButton->SetStateRects(kArrowNormal, kArrowHover, kArrowPressed, none, none);
    m_pDropButton->m_bBlend = 1;
    m_pDropButton->m_bVisible = 1;
  }

  m_pListFrame = new (std::nothrow) zyvUIComponent();
  if (m_pListFrame != nullptr) {
    // Two extra units each way leave a border of one around the items, which start at an offset of
    // 1.
    m_pListFrame->CreateFrame(m_fListX, m_fListY, width + 2, height + 2, 1.0f, kComboArchive, kComboPicture,
                              &kListFrame, 1);
    m_pListFrame->m_bBlend = 1;
    m_pListFrame->m_bVisible = 1;
  }
}

void zyvUICCombo::AddItem(const WCHAR* text) {
  auto* item = new (std::nothrow) zyvUIComponent();
  if (item == nullptr) return;
  float n = static_cast<float>(m_vItems.size());
  // With the list at y = 50 and items 20 high, the third item (n = 2) sits at 50 + 1 + 40 = 91,
  // and the frame grows to 3 * 20 + 2 = 62.
  item->CreateFrame(m_fListX + 1, m_fListY + 1 + n * m_fItemHeight, m_fItemWidth, m_fItemHeight, 1.0f, WideString(),
                    WideString(), nullptr, 1);
  item->SetFont(m_pFont, 0xFF000000, 0, kWordBreak);
  item->m_strText.Assign(text);
  item->m_dwTextFormat = m_dwItemFormat;
  item->m_bDrawQuad = 0;
  item->m_bBlend = 1;
  item->m_bVisible = 1;
  m_vItems.push_back(item);
  if (m_pListFrame != nullptr)
    m_pListFrame->SetSize(m_pListFrame->m_fWidth, m_vItems.size() * m_fItemHeight + 2);
}

void zyvUICCombo::ClearItems() {
  for (zyvUIComponent*& item : m_vItems) UIDestroy(&item);
  m_vItems.clear();
  // Without this reset, choosing the old index after a refill would return early in Choose and
  // leave the old text in the field.
  m_nSelected = -1;
  m_nHighlighted = -1;
  m_bOpen = 0;
}

void zyvUICCombo::Choose(int index) {
  if (m_nSelected == index) return;
  // The index isn't checked here; Select and OnLButtonUp pass only indexes of existing items.
  if (m_pEdit != nullptr) m_pEdit->SetWrappedText(m_vItems[index]->m_strText.text, 0);
  m_nSelected = index;
}

void zyvUICCombo::Select(int index, int confirm) {
  // The cast turns -1 into a huge number, so one comparison rejects both negative and too large
  // indexes.
  if (static_cast<DWORD>(index) >= m_vItems.size()) return;
  m_nHighlighted = index;
  if (confirm) Choose(index);
}

void zyvUICCombo::SetShown(int shown) {
  m_bShown = shown;
  if (m_pDropButton == nullptr) return;
  m_pDropButton->SetState(kButtonNormal);
  m_pDropButton->m_bToggle = 0;
}

void zyvUICCombo::Update(float seconds) {
  if (!m_bShown) return;
  zyvUIComponent::Update(seconds);
  if (m_pDropButton != nullptr) m_pDropButton->Update(seconds);
  if (m_pEdit != nullptr) m_pEdit->Update(seconds);
  if (!m_bOpen) return;
  for (zyvUIComponent* item : m_vItems) item->Update(seconds);
  if (m_pListFrame != nullptr) m_pListFrame->Update(seconds);
}

void zyvUICCombo::Render(float seconds) {
  if (!m_bShown) return;
  zyvUIComponent::Render(seconds);
  if (m_pDropButton != nullptr) m_pDropButton->Render(seconds);
  if (m_pEdit != nullptr) m_pEdit->Render(seconds);
  if (!m_bOpen) return;
  // The frame goes first so that the items are drawn over it.
  if (m_pListFrame != nullptr) m_pListFrame->Render(seconds);
  for (zyvUIComponent* item : m_vItems) item->Render(seconds);
}

int zyvUICCombo::ItemAt(float x, float y) {
  for (size_t i = 0; i < m_vItems.size(); ++i)
    if (m_vItems[i]->HitTest(x, y)) return static_cast<int>(i);
  return -1;
}

void zyvUICCombo::Close() {
  m_bOpen = 0;
  if (m_pDropButton != nullptr) m_pDropButton->m_bToggle = 0;
}

int zyvUICCombo::OnMouseMove(float x, float y) {
  if (!m_bOpen) {
    if (m_pDropButton != nullptr) m_pDropButton->OnMouseMove(x, y);
    return 0;
  }
  int index = ItemAt(x, y);
  if (index < 0) return 0;
  // The old highlight is uncoloured before the new one is coloured; in the other order, moving
  // within one item would remove its own highlight.
  if (static_cast<DWORD>(m_nHighlighted) < m_vItems.size()) {
    m_vItems[m_nHighlighted]->m_dwTextColor = kComboItemLeft;
    m_vItems[m_nHighlighted]->m_dwEffectColor = 0xFF000000;
  }
  m_vItems[index]->m_dwEffectColor = 0xFF000000;
  m_vItems[index]->m_dwTextColor = kComboItemHot;
  m_nHighlighted = index;
  return 1;
}

int zyvUICCombo::OnLButtonDown(float x, float y) {
  bool on_field = m_pEdit != nullptr && m_pEdit->HitTest(x, y);
  // A press on the field doesn't reach the arrow button, and a press on neither is left unhandled,
  // even with the list open.
  if (!on_field && !(m_pDropButton != nullptr && m_pDropButton->OnLButtonDown(x, y))) return 0;
  if (!m_bOpen) {
    if (m_pDropButton != nullptr) {
      m_pDropButton->SetState(kButtonPressed);
      m_pDropButton->m_bToggle = 1;
    }
    m_bOpen = 1;
    return 1;
  }
  // A second press on the field or arrow confirms the highlighted item; with none highlighted,
  // Select ignores the -1 and the list just closes.
  Select(m_nHighlighted, 1);
  Close();
  return 1;
}

int zyvUICCombo::OnLButtonUp(float x, float y) {
  if (!m_bOpen) return 0;
  int index = ItemAt(x, y);
  // A release outside the items keeps the list open, so the click that opened it can end on the
  // field without closing it.
  if (index < 0) return 0;
  m_nHighlighted = index;
  Choose(index);
  Close();
  return 1;
}
