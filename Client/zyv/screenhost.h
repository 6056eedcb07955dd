// The program's side of the screens' frame: the application as the screens'
// ScreenHost sees it.
#pragma once

#include "screen/basemodule.h"

class GameScreenHost : public ScreenHost {
 public:
  FontResource* MainFont() override;
  float Elapsed() override;
  int ChangeModule(int id, int delete_old) override;
  void FocusEditWindow() override;
  int RoomLeft() override { return roomLeft; }
  void ClearRoomLeft() override { roomLeft = 0; }
  FontResource* FaceFont(int index) override;
  FontResource* BubbleFont(int index) override;
  FontResource* VerdanaFont(int height) override;
  HWND EditWindow() override;
  int SplitTextAtWidth(WideString& text, int font_index, int width, WideString& rest) override;
  TextTable* TooltipTexts() override;
  PhotoPartFlags* PhotoParts() override;
  void SetLoadStep(int step) override;
  void SetMatchLoading(int loading) override;

  // Set by the room screen when the player leaves a room, cleared by the lobby.
  INT roomLeft = 0;
};

extern GameScreenHost g_ScreenHost;
