// A drop-down list: a text field showing the selected entry, an arrow button to its
// right and, while open, a frame below the field with one text line per entry.
#pragma once

#include <vector>

#include "shell/uicbutton.h"

const D3DCOLOR kComboItemLeft = 0xFF513809;  // an entry the pointer has left
const D3DCOLOR kComboItemHot = 0xFFFFFFFF;   // the entry under the pointer

class zyvUICCombo : public zyvUIComponent {
 public:
  zyvUICCombo();

  int IsKindOf(const ClassInfo* target) const override;
  void Release() override;
  void Update(float seconds) override;
  void Render(float seconds) override;
  int OnMouseMove(float x, float y) override;
  int OnLButtonDown(float x, float y) override;
  int OnLButtonUp(float x, float y) override;

  // After CreateFrame and the font: the field, the arrow and the list frame. The third
  // word is not used.
  void Create(float width, float height, DWORD unused);
  void AddItem(const WCHAR* text);
  void ClearItems();
  // An index outside the entries changes nothing; with `confirm` the field shows it.
  void Select(int index, int confirm);
  void SetShown(int shown);

  std::vector<zyvUIComponent*> m_vItems;
  zyvUIComponent* m_pEdit = nullptr;
  zyvUIComponent* m_pListFrame = nullptr;
  zyvUICButton* m_pDropButton = nullptr;
  INT m_nHighlighted = -1;
  INT m_nSelected = -1;
  INT m_bOpen = 0;
  DWORD m_dwItemFormat = 0;
  float m_fItemWidth = 0, m_fItemHeight = 0;
  float m_fListX = 0, m_fListY = 0;
  INT m_bShown = 0;

 private:
  // The first entry under the point, or -1.
  int ItemAt(float x, float y);
  void Choose(int index);
  void Close();
};
