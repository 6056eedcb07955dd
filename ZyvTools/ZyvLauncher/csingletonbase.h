// Base of the launcher's process-wide objects: the one instance registers itself in
// the class's global pointer while it lives.
#pragma once

template <class T>
class CSingletonBase {
 public:
  static T* GetSingleton() { return ms_pSingleton; }

  CSingletonBase(const CSingletonBase&) = delete;
  CSingletonBase& operator=(const CSingletonBase&) = delete;

 protected:
  CSingletonBase() { ms_pSingleton = static_cast<T*>(this); }
  ~CSingletonBase() { ms_pSingleton = nullptr; }

 private:
  static inline T* ms_pSingleton = nullptr;
};
