// A screen host for programs that drive a screen alone (benchmarks, fuzz targets): it
// answers from three fields and takes every request without doing anything.
#pragma once

#include "shell/basemodule.h"

struct SilentHost : ScreenHost {
  FontResource* MainFont() override { return font; }
  float Elapsed() override { return elapsed; }
  int ChangeModule(int, int) override { return 1; }
  void FocusEditWindow() override {}
  int ClientLocation() override { return location; }
  int ChatKind() override { return 0; }
  const WCHAR* ChatText() override { return u""; }
  int ResultFlag() override { return 0; }
  int RoomLeft() override { return 0; }
  void ClearRoomLeft() override {}
  void RequestMessenger() override {}
  int TutorialLocksShop() override { return 0; }
  const char* Nickname() override { return "Hero"; }
  unsigned Level() override { return 1; }
  unsigned Experience() override { return 0; }
  int Money1() override { return 0; }
  int Money3() override { return 0; }
  int Beans() override { return 0; }
  int GameKind() override { return 1; }
  int RoomMode() override { return 1; }
  void SendReturn() override {}
  void RequestRoomList() override {}
  void SendMsg8150() override {}
  void SendMsg8126() override {}
  void SendMsg8133(int) override {}
  void SendFactoryMsg9403() override {}
  void RequestFriendList() override {}
  void SendFindUser(const char*) override {}

  FontResource* font = nullptr;
  float elapsed = 0;
  int location = 0;
};
