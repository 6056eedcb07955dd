// The screens' frame on its own: a program that answers from plain fields and counts its
// requests, a screen that sends it mouse events, the own record the frame shows, and a
// fixture with a device, the data kit's pictures and a protocol client on loopback
// servers, whose records the frame reads and through which its menu sends.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "net/gameclient.h"
#include "net/msgroom.h"
#include "screen/basemodule.h"
#include "testsupport/screenbench.h"
#include "vyr.h"

struct FakeHost : ScreenHost {
  FontResource* MainFont() override { return nullptr; }
  float Elapsed() override { return elapsed; }
  int ChangeModule(int id, int delete_old) override {
    changes.emplace_back(id, delete_old);
    return changeResult;
  }
  void FocusEditWindow() override { requests.push_back("FocusEditWindow"); }
  int RoomLeft() override { return roomLeft; }
  void ClearRoomLeft() override { roomLeft = 0; }

  float elapsed = 0;
  int roomLeft = 0;
  int changeResult = 1;
  std::vector<std::pair<int, int>> changes;
  // Every request of the menu to the program, in order.
  std::vector<std::string> requests;
};

// The client's records the frame's tests start from: the lobby, a notice, and "me" at
// level 2 with 488 points (half of that level).
inline void SetFrameRecords(GameClient* client) {
  client->Session().clientLocation = 4;
  client->Room().Records().chatKind = 3;
  client->Room().Records().chatText.Assign(u"notice");
  CopyField(client->Session().ownRecord.user.profile.nickname, "me");
  client->Session().ownRecord.user.status = 2;
  client->Session().ownRecord.user.profileValue = 488;
}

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

// The frame built on a device from the kit's pictures, with the client's records set.
class Frame : public ScreenBench {
 protected:
  void SetUp() override {
    ScreenBench::SetUp();
    if (HasFatalFailure()) return;
    SetFrameRecords(client_.get());
  }
  // The ids and payloads server `index` received, waiting for `count` packets.
  std::vector<FramedPacket> ReceivedBy(int index, size_t count) {
    std::vector<FramedPacket> got = Received(index, count);
    servers_[index].ClearReceived();
    return got;
  }

  FieldHost& host = host_;
};
