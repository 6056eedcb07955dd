/*
 * Keeps names in a fixed table where the first m_nCount slots are valid, so GetName answers an
 * empty string for other indexes, including the unselected -1.
 */
#include "characterlist.h"

#include <cstring>

CCharacterList::CCharacterList() : m_nCount(0), m_nSelected(-1), m_aszNames{} {}

const char* CCharacterList::GetName(int nIndex) const {
  return nIndex >= 0 && nIndex < m_nCount ? m_aszNames[nIndex] : "";
}

bool CCharacterList::Add(const char* pszName, int nLength) {
  if (m_nCount >= kMaxCharacters || nLength < 0) return false;
  if (nLength > kMaxNameLength) nLength = kMaxNameLength;
  memcpy(m_aszNames[m_nCount], pszName, static_cast<size_t>(nLength));
  m_aszNames[m_nCount][nLength] = '\0';
  ++m_nCount;
  return true;
}
