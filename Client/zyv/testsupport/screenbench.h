// The bench of the menu screens' tests: a 1024 by 768 window with a device, a screen
// host that answers from fields the test sets, a protocol client connected to loopback
// servers (the screens read its records; what each server received is read back), a way to put a received packet into
// the client's queue, and one frame run in the application's order.
#pragma once

#include <string>
#include <vector>

#include "screen/basemodule.h"
#include "testsupport/client_test_support.h"

// A screen host whose answers are its fields and which records every request.
struct FieldHost : ScreenHost {
  FontResource* MainFont() override { return mainFont; }
  float Elapsed() override { return elapsed; }
  int ChangeModule(int id, int delete_old) override;
  void FocusEditWindow() override { requests.push_back("FocusEditWindow"); }
  int RoomLeft() override { return roomLeft; }
  void ClearRoomLeft() override { roomLeft = 0; }
  FontResource* FaceFont(int index) override { return FontAt(faceFonts, index); }
  FontResource* BubbleFont(int index) override { return FontAt(bubbleFonts, index); }
  FontResource* VerdanaFont(int height) override;
  HWND EditWindow() override { return editWindow; }
  int SplitTextAtWidth(WideString& text, int font_index, int width, WideString& rest) override;
  TextTable* TooltipTexts() override { return tooltipTexts; }
  PhotoPartFlags* PhotoParts() override { return photoParts; }
  void SetLoadStep(int step) override { loadStep = step; }
  void SetMatchLoading(int loading) override { matchLoading = loading; }

  FontResource* mainFont = nullptr;
  float elapsed = 0;
  int roomLeft = 0;
  std::vector<FontResource*> faceFonts;
  std::vector<FontResource*> bubbleFonts;
  FontResource* verdana11 = nullptr;
  FontResource* verdana12 = nullptr;
  FontResource* verdana13 = nullptr;
  HWND editWindow = nullptr;
  // SplitTextAtWidth cuts after this many characters when the text is longer (-1 never).
  int splitAfter = -1;
  TextTable* tooltipTexts = nullptr;
  PhotoPartFlags* photoParts = nullptr;
  int changeResult = 1;
  // What the match loader last told the application.
  int loadStep = -1;
  int matchLoading = 0;
  // Every ChangeModule as (id, delete-old flag), and every request, in order.
  std::vector<std::pair<int, int>> changes;
  std::vector<std::string> requests;

 private:
  static FontResource* FontAt(const std::vector<FontResource*>& fonts, int index);
};

class ScreenBench : public ClientBench {
 protected:
  void SetUp() override;
  void TearDown() override;

  // One frame of `screen` as the application runs it: the client stores the messages
  // that arrived, a failure text opens the screen's message box, the event code goes to
  // the screen, then the screen updates and draws. 0 when the update or the draw
  // failed.
  int RunFrame(Module* screen);
  // The packets game server connection `index` received, waiting for `count` of them.
  std::vector<FramedPacket> Received(int index, size_t count) { return Got(index, count); }
  // What the game server received since the last call, up to a heartbeat sent as a
  // marker after everything else.
  std::vector<FramedPacket> Sent();
  static std::vector<int> Ids(const std::vector<FramedPacket>& packets);

  FieldHost host_;
};
