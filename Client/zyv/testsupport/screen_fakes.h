// A program and protocol client for the screens' frame that answer from plain fields
// and count the menu's requests, a screen that sends it mouse events, and a fixture
// with a device and the data kit's pictures.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "shell/basemodule.h"
#include "testsupport/engine_scene.h"
#include "vyr.h"

struct FakeHost : ScreenHost {
  FontResource* MainFont() override { return nullptr; }
  float Elapsed() override { return elapsed; }
  int ChangeModule(int id, int delete_old) override {
    changes.emplace_back(id, delete_old);
    return changeResult;
  }
  void FocusEditWindow() override { requests.push_back("FocusEditWindow"); }
  int ClientLocation() override { return location; }
  int ChatKind() override { return chatKind; }
  const WCHAR* ChatText() override { return u"notice"; }
  int ResultFlag() override { return resultFlag; }
  int RoomLeft() override { return roomLeft; }
  void ClearRoomLeft() override { roomLeft = 0; }
  void RequestMessenger() override { requests.push_back("RequestMessenger"); }
  int TutorialLocksShop() override { return tutorialLocks; }
  const char* Nickname() override { return "me"; }
  unsigned Level() override { return 2; }
  unsigned Experience() override { return 488; }
  int Money1() override { return 0; }
  int Money3() override { return 0; }
  int Beans() override { return 0; }
  int GameKind() override { return 0; }
  int RoomMode() override { return 0; }
  void SendReturn() override { requests.push_back("SendReturn"); }
  void RequestRoomList() override {
    ++roomListRequests;
    requests.push_back("RequestRoomList");
  }
  void SendMsg8150() override {
    ++sent8150;
    requests.push_back("SendMsg8150");
  }
  void SendMsg8126() override { requests.push_back("SendMsg8126"); }
  void SendMsg8133(int mode) override { requests.push_back("SendMsg8133 " + std::to_string(mode)); }
  void SendFactoryMsg9403() override { requests.push_back("SendFactoryMsg9403"); }
  void RequestFriendList() override { requests.push_back("RequestFriendList"); }
  void SendFindUser(const char* nickname) override { requests.push_back(std::string("SendFindUser ") + nickname); }

  int location = 4;
  float elapsed = 0;
  int chatKind = 3;
  int resultFlag = 0;
  int roomLeft = 0;
  int changeResult = 1;
  int tutorialLocks = 0;
  std::vector<std::pair<int, int>> changes;
  int sent8150 = 0;
  int roomListRequests = 0;
  // Every request and call of the menu, in order.
  std::vector<std::string> requests;
};

struct PlainScreen : BaseModule {
  int Send(int code, float x, float y) {
    VYREVENT event{code, static_cast<intptr_t>(x), static_cast<intptr_t>(y), 0, 0};
    return OnEvent(&event);
  }
  int Click(const zyvUIComponent* widget) {
    const float x = widget->m_fX + 5, y = widget->m_fY + 5;
    Send(WM_LBUTTONDOWN, x, y);
    return Send(WM_LBUTTONUP, x, y);
  }
};

// The frame built on a device from the kit's pictures.
class Frame : public EngineSceneTest {
 protected:
  void SetUp() override {
    EngineSceneTest::SetUp();
    SetScreenHost(&host);
  }
  void TearDown() override {
    SetScreenHost(nullptr);
    EngineSceneTest::TearDown();
  }
  FakeHost host;
};
