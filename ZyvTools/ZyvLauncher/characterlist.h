// The characters of the logged-in account, in the order the account server gave
// them, and the one the player chose.
#pragma once

#include "csingletonbase.h"

class CCharacterList : public CSingletonBase<CCharacterList> {
 public:
  static constexpr int kMaxCharacters = 30;
  static constexpr int kMaxNameLength = 63;

  CCharacterList();

  int GetCount() const { return m_nCount; }
  const char* GetName(int nIndex) const;
  // -1 until a character is chosen.
  int GetSelected() const { return m_nSelected; }
  void SetSelected(int nIndex) { m_nSelected = nIndex; }

  void Clear() { m_nCount = 0; }
  // Appends a name, cut to kMaxNameLength bytes; false when the table is full.
  bool Add(const char* pszName, int nLength);

 private:
  int m_nCount;
  int m_nSelected;
  char m_aszNames[kMaxCharacters][kMaxNameLength + 1];
};
