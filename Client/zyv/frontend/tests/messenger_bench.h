// The messenger window's bench: a window made and created on the screens' bench, the
// points of its controls, the packets that fill the client's friend list and user
// information, and what the messenger server received after a marker message.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/messengerhost.h"
#include "frontend/zyvmessenger.h"
#include "net/msgmessenger.h"
#include "shell/texttable.h"
#include "testsupport/screenbench.h"

struct FriendEntry {
  std::string name;
  int status;  // 1 online
  int room;
  int location;  // 5 in a room
  std::string address;
  int port;
};

class MessengerBench : public ScreenBench {
 protected:
  void SetUp() override {
    ScreenBench::SetUp();
    if (HasFatalFailure()) return;
    strcpy(client_->Session().ownRecord.user.profile.nickname, "Hero");
    // Made and closed the way a host screen's base does.
    window_ = static_cast<MessengerWindow*>(MakeEmbeddedMessenger());
    ASSERT_NE(window_, nullptr);
    ASSERT_EQ(texts_.LoadSection("Messenger"), 1);
  }
  void TearDown() override {
    if (window_ != nullptr) window_->Release();
    ScreenBench::TearDown();
  }

  // The friend-list answer with these entries.
  static Bytes FriendList(const std::vector<FriendEntry>& entries) {
    Bytes payload = {static_cast<uint8_t>(entries.size())};
    for (const FriendEntry& e : entries) {
      Bytes entry = Cat({Field(e.name, 21), Le(e.status, 1), Le(0, 1), Le(e.room, 4), Le(e.location, 1),
                         Field(e.address, 21), Le(e.port, 2)});
      payload.insert(payload.end(), entry.begin(), entry.end());
    }
    return payload;
  }
  static std::vector<FriendEntry> Friends(int count) {
    std::vector<FriendEntry> entries;
    for (int i = 0; i < count; ++i) entries.push_back({"F" + std::to_string(i), 1, 0, 4, "127.0.0.1", 1});
    return entries;
  }
  // The friend list arrives, a packet of at most fifty entries a frame (the first opens
  // the panel when it was closed).
  void ReceiveFriends(const std::vector<FriendEntry>& entries) {
    const size_t kPerPacket = 50;
    size_t first = 0;
    do {
      const size_t end = std::min(entries.size(), first + kPerPacket);
      Inject(NET_MESSENGER, MSG_FRIEND_LIST, FriendList({entries.begin() + first, entries.begin() + end}));
      ASSERT_TRUE(RunFrame(window_));
      first = end;
    } while (first < entries.size());
  }

  int Event(int code, float x, float y) {
    VYREVENT event{code, static_cast<intptr_t>(x), static_cast<intptr_t>(y), 0, 0};
    return window_->OnEvent(&event);
  }
  void Click(float x, float y) {
    Event(WM_LBUTTONDOWN, x, y);
    Event(WM_LBUTTONUP, x, y);
  }
  // A point inside control `index` of the window's list, or inside a separate control.
  void ClickControl(int index) { ClickOn(window_->ControlAt(index)); }
  void ClickOn(const zyvUIComponent* control) {
    ASSERT_NE(control, nullptr);
    Click(control->m_fX + 3, control->m_fY + 3);
  }

  // What server `server` received, up to the marker message `marker` sent after
  // everything else.
  std::vector<FramedPacket> UpTo(int server, int marker) {
    std::vector<FramedPacket> got;
    for (size_t want = 1; want < 100; ++want) {
      got = Received(server, want);
      if (!got.empty() && got.back().id == marker) break;
    }
    servers_[server].ClearReceived();
    got.pop_back();
    return got;
  }
  std::vector<FramedPacket> MessengerReceived() {
    client_->Messenger().SendMessengerStatus();
    return UpTo(NET_MESSENGER, MSG_MSGR_STATUS);
  }
  static std::vector<int> Ids(const std::vector<FramedPacket>& packets) {
    std::vector<int> ids;
    for (const FramedPacket& packet : packets) ids.push_back(packet.id);
    return ids;
  }
  static std::string TextAt(const Bytes& payload, size_t at, size_t width) {
    std::string text;
    for (size_t i = at; i < at + width && i < payload.size() && payload[i] != 0; ++i)
      text += static_cast<char>(payload[i]);
    return text;
  }
  static long long IntAt(const Bytes& payload, size_t at) {
    long long value = 0;
    for (size_t i = 0; i < 4; ++i) value |= static_cast<long long>(payload[at + i]) << (8 * i);
    return value;
  }

  static std::u16string Shown(const zyvUIComponent* control) {
    return control != nullptr && control->m_strText.text != nullptr ? std::u16string(control->m_strText.text) : u"";
  }
  std::u16string Text(const char* key) const {
    const WideString text = texts_.GetText("Messenger", key);
    return text.text != nullptr ? std::u16string(text.text) : u"";
  }
  // The message box the window shows last, or "" when none is open.
  std::u16string Box() const { return window_->dialogOpen ? Shown(window_->messageText) : u""; }

  MessengerWindow* window_ = nullptr;
  TextTable texts_;
};
