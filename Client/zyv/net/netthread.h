// A thread object: the thread runs the object's Run and ends when it returns.
#pragma once

#include <windows.h>

class NetThread {
 public:
  virtual ~NetThread() = default;
  virtual DWORD Run() = 0;

 protected:
  // The start routine handed to CreateThread with the object as its parameter.
  static DWORD ThreadEntry(LPVOID self) { return static_cast<NetThread*>(self)->Run(); }
};
