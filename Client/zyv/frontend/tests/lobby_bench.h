// The lobby's bench: a lobby made by its factory on the screens' bench with a hidden
// edit window to type into, the packets that fill the client's room list, and what the
// game server received after a marker message.
#pragma once

#include <string>
#include <vector>

#include "frontend/tests/messenger_bench.h"
#include "frontend/zyvlobby.h"
#include "net/msginventory.h"
#include "net/msgmessenger.h"
#include "net/netframework.h"
#include "shell/scenetransition.h"
#include "win32/bxplatform.h"

struct BenchRoom {
  std::string title;
  int number;
  int players;
  int state;  // as sent: 0 waiting, 1 playing
  int mode;
  int locked;
  int maxPlayers;
  int kind;
  int map;
};

// The messenger bench's reading of what the servers received; its own window is left
// alone, the lobby embeds one of its own.
class LobbyBench : public MessengerBench {
 protected:
  void SetUp() override {
    MessengerBench::SetUp();
    if (HasFatalFailure()) return;
    client_->Session().clientLocation = 4;
    // The platform's clock stands still unless a test moves it, so the user-list polls
    // go out only when a test says.
    now_ = 5000LL * kNanosPerMilli;
    BxTestSetClock(Clock);
    edit_ = CreateWindowExW(0, u"Edit", nullptr, WS_CHILD, 0, 0, 200, 20, VYRGetHWND(), nullptr, nullptr, nullptr);
    ASSERT_NE(edit_, nullptr);
    host_.editWindow = edit_;
    host_.elapsed = 1.0f / 60;
    ASSERT_EQ(lobbyTexts_.LoadSection("Lobby"), 1);
  }
  void TearDown() override {
    if (lobby_ != nullptr) lobby_->Release();
    host_.editWindow = nullptr;
    if (edit_ != nullptr) DestroyWindow(edit_);
    BxTestSetClock(nullptr);
    MessengerBench::TearDown();
  }

  static constexpr LONGLONG kNanosPerMilli = 1000000;
  static LONGLONG Clock() { return now_; }
  static void Advance(int milliseconds) { now_ += milliseconds * kNanosPerMilli; }
  static inline LONGLONG now_ = 0;

  void Open() {
    lobby_ = static_cast<LobbyScene*>(CreateLobbyScene());
    ASSERT_NE(lobby_, nullptr);
  }
  void Frame() { ASSERT_TRUE(RunFrame(lobby_)); }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }
  // The lobby's location opens the screen behind the frame's transition: frames until it
  // has uncovered the screen (half a second of them).
  void FramesUntilUncovered() {
    for (int i = 0; i < 60 && lobby_->transition->m_bRunning; ++i) Frame();
    ASSERT_EQ(lobby_->transition->m_bRunning, 0);
  }

  static Bytes RoomList(int kind, int page, const std::vector<BenchRoom>& rooms) {
    Bytes payload = {static_cast<uint8_t>(kind), static_cast<uint8_t>(page), static_cast<uint8_t>(rooms.size())};
    for (const BenchRoom& r : rooms) {
      Bytes entry = Cat({Field(r.title, 25), Le(r.number, 4), Le(r.players, 1), Le(r.state, 1), Le(r.mode, 1),
                         Le(r.locked, 1), Le(r.maxPlayers, 1), Le(r.kind, 1), Le(r.map, 1)});
      payload.insert(payload.end(), entry.begin(), entry.end());
    }
    return payload;
  }
  void ReceiveRooms(int kind, int page, const std::vector<BenchRoom>& rooms) {
    Inject(NET_GAME, MSG_ROOM_LIST, RoomList(kind, page, rooms));
    Frame();
  }

  std::vector<FramedPacket> GameReceived() {
    client_->Inventory().SendMsg8182();
    return UpTo(NET_GAME, MSG_PRESENT_LIST_REQ);
  }
  // The lobby sends the messenger's own marker, its status, itself.
  std::vector<FramedPacket> MessengerSent() {
    client_->Messenger().SendMsg9034(0);
    return UpTo(NET_MESSENGER, MSG_ROOM_INVITE_ANY);
  }
  static std::vector<FramedPacket> Only(const std::vector<FramedPacket>& packets, int id) {
    std::vector<FramedPacket> kept;
    for (const FramedPacket& packet : packets)
      if (packet.id == id) kept.push_back(packet);
    return kept;
  }

  int Send(int code, float x, float y) {
    VYREVENT event{code, static_cast<intptr_t>(x), static_cast<intptr_t>(y), 0, 0};
    return lobby_->OnEvent(&event);
  }
  void ClickAt(float x, float y) {
    Send(WM_LBUTTONDOWN, x, y);
    Send(WM_LBUTTONUP, x, y);
  }
  void ClickOnControl(const zyvUIComponent* control) {
    ASSERT_NE(control, nullptr);
    ClickAt(control->m_fX + 3, control->m_fY + 3);
  }
  void ClickLobby(int index) { ClickOnControl(lobby_->ControlAt(index)); }
  void DoubleClickRow(int row) { Send(WM_LBUTTONDBLCLK, 300, 170.0f + 37 * row + 10); }
  void PressEnter() {
    VYREVENT enter{WM_KEYDOWN, static_cast<intptr_t>(13) << 16, 0, 0, 0};
    lobby_->OnEvent(&enter);
  }
  void Type(const char16_t* text) { SetWindowTextW(edit_, text); }
  // Picks entry `item` of a combo: opens it with its arrow, then releases on the entry.
  void Pick(zyvUICCombo* combo, int item) {
    ASSERT_NE(combo, nullptr);
    Send(WM_LBUTTONDOWN, combo->m_pDropButton->m_fX + 3, combo->m_pDropButton->m_fY + 3);
    ASSERT_TRUE(combo->m_bOpen);
    const zyvUIComponent* entry = combo->m_vItems[static_cast<size_t>(item)];
    Send(WM_LBUTTONUP, entry->m_fX + 3, entry->m_fY + 3);
  }

  std::u16string LobbyText(const char* key) const {
    const WideString text = lobbyTexts_.GetText("Lobby", key);
    return text.text != nullptr ? std::u16string(text.text) : u"";
  }
  std::u16string LobbyBox() const { return lobby_->dialogOpen ? Shown(lobby_->messageText) : u""; }

  LobbyScene* lobby_ = nullptr;
  HWND edit_ = nullptr;
  TextTable lobbyTexts_;
};
