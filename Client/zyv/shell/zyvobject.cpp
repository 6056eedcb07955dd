/*
 * Answers run-time class questions, which casting relies on, and keeps a bounded name.
 */
#include "shell/zyvobject.h"

#include <cstring>

int zyvObject::IsKindOf(const ClassInfo* target) const { return classzyvObject.IsA(target); }

zyvObject::~zyvObject() {
  m_szName[0] = '\0';
  m_hArchive = nullptr;
}

zyvObject* zyvObject::CastTo(const ClassInfo* target) { return IsKindOf(target) ? this : nullptr; }

void zyvObject::SetName(const char* text) {
  if (text == nullptr) text = "";
  strncpy(m_szName, text, ZYV_OBJECT_NAME_LENGTH);
  // strncpy adds no terminator when the text fills the limit.
  m_szName[ZYV_OBJECT_NAME_LENGTH] = '\0';
}
