// The program's side of the screens' frame: the application and the protocol client
// as the shell's ScreenHost sees them.
#pragma once

#include "shell/basemodule.h"

class GameScreenHost : public ScreenHost {
 public:
  FontResource* MainFont() override;
  float Elapsed() override;
  int ChangeModule(int id, int delete_old) override;
  void FocusEditWindow() override;
  int ClientLocation() override;
  int ChatKind() override;
  const WCHAR* ChatText() override;
  int ResultFlag() override;
  int RoomLeft() override { return roomLeft; }
  void ClearRoomLeft() override { roomLeft = 0; }
  void RequestMessenger() override;
  int TutorialLocksShop() override;
  const char* Nickname() override;
  unsigned Level() override;
  unsigned Experience() override;
  int Money1() override;
  int Money3() override;
  int Beans() override;
  int GameKind() override;
  int RoomMode() override;
  void SendReturn() override;
  void RequestRoomList() override;
  void SendMsg8150() override;
  void SendMsg8126() override;
  void SendMsg8133(int mode) override;
  void SendFactoryMsg9403() override;
  void RequestFriendList() override;
  void SendFindUser(const char* nickname) override;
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
