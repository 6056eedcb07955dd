// The values some members of an object had when it was loaded, kept to be put back when
// the object goes back to as loaded. The class names its members once, in a list of each
// kind; what it holds (meshes, effects, links) is not among them.
#pragma once

#include <vector>

#include "shell/zyvmath.h"

template <class Object>
struct LoadedMembers {
  std::vector<INT Object::*> ints;
  std::vector<DWORD Object::*> words;
  std::vector<float Object::*> floats;
  std::vector<Vec3 Object::*> vectors;
};

template <class Object>
class LoadedValues {
 public:
  void Keep(const Object& object, const LoadedMembers<Object>& members) {
    KeepKind(object, members.ints, &m_Ints);
    KeepKind(object, members.words, &m_Words);
    KeepKind(object, members.floats, &m_Floats);
    KeepKind(object, members.vectors, &m_Vectors);
    m_bKept = true;
  }
  // Nothing is put back before Keep.
  void Restore(Object* object, const LoadedMembers<Object>& members) const {
    if (!m_bKept) return;
    RestoreKind(object, members.ints, m_Ints);
    RestoreKind(object, members.words, m_Words);
    RestoreKind(object, members.floats, m_Floats);
    RestoreKind(object, members.vectors, m_Vectors);
  }

 private:
  template <class Value>
  static void KeepKind(const Object& object, const std::vector<Value Object::*>& members, std::vector<Value>* out) {
    out->clear();
    for (Value Object::*member : members) out->push_back(object.*member);
  }
  template <class Value>
  static void RestoreKind(Object* object, const std::vector<Value Object::*>& members,
                          const std::vector<Value>& values) {
    for (size_t i = 0; i < members.size() && i < values.size(); ++i) object->*members[i] = values[i];
  }

  std::vector<INT> m_Ints;
  std::vector<DWORD> m_Words;
  std::vector<float> m_Floats;
  std::vector<Vec3> m_Vectors;
  bool m_bKept = false;
};
