// A screen host for programs that drive a screen alone (benchmarks, fuzz targets): it
// answers from two fields and takes every request without doing anything.
#pragma once

#include "screen/basemodule.h"

struct SilentHost : ScreenHost {
  FontResource* MainFont() override { return font; }
  float Elapsed() override { return elapsed; }
  int ChangeModule(int, int) override { return 1; }
  void FocusEditWindow() override {}
  int RoomLeft() override { return 0; }
  void ClearRoomLeft() override {}

  FontResource* font = nullptr;
  float elapsed = 0;
};
