// The root of every registered game object: the run-time class test, an archive
// handle that subclasses keep while they load, and a short instance name.
#pragma once

#include <kzzga.h>

#include "kzdef.h"
#include "shell/classinfo.h"

#define ZYV_OBJECT_NAME_LENGTH 20

class zyvObject {
 public:
  zyvObject() = default;
  zyvObject(const zyvObject&) = delete;
  zyvObject& operator=(const zyvObject&) = delete;

  // Slot 0: 1 when the object's class (its nearest registered one) is `target` or
  // derives from it. Every registered class answers with its own record.
  virtual int IsKindOf(const ClassInfo* target) const;
  // Slot 1.
  virtual ~zyvObject();

  // The object itself when it is of `target`'s kind, else null.
  zyvObject* CastTo(const ClassInfo* target);
  // At most ZYV_OBJECT_NAME_LENGTH characters; null clears the name.
  void SetName(const char* text);

  INT m_nValue0 = 0;  // meaning given by subclasses
  __KZZGA* m_hArchive = nullptr;
  INT m_nValue1 = 0;  // meaning given by subclasses
  char m_szName[ZYV_OBJECT_NAME_LENGTH + 1] = {};
};
