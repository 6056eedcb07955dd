// The room's bench: a room made straight on the screens' bench from the client's own
// record and members, the packets that change them, what the game server received up
// to a marker, clicks on the room's controls, and the hidden edit window of the chat.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "frontend/zyvroom.h"
#include "frontend/zyvsetupuser.h"
#include "net/messagelist.h"
#include "net/msglobby.h"
#include "net/msgroom.h"
#include "shell/gamerandom.h"
#include "shell/texttable.h"
#include "testsupport/screenbench.h"

class RoomBench : public ScreenBench {
 protected:
  static constexpr INT kOwnId = 4242;

  void SetUp() override {
    ScreenBench::SetUp();
    if (HasFatalFailure()) return;
    SetGameRandomSource(&FirstDraw);
    edit_ = CreateWindowExW(0, u"Edit", nullptr, WS_CHILD, 10, 10, 200, 20, VYRGetHWND(), nullptr, nullptr, nullptr);
    ASSERT_NE(edit_, nullptr);
    host_.editWindow = edit_;
    ASSERT_EQ(texts_.LoadSection("Room"), 1);
    Room(kRoomIndividual, 1);
  }
  void TearDown() override {
    Close();
    // The shared effect belongs to this test's device.
    zyvActor::CloseCellShading();
    if (edit_ != nullptr) DestroyWindow(edit_);
    SetGameRandomSource(nullptr);
    ScreenBench::TearDown();
  }

  static int FirstDraw() { return 0; }

  // The player's room: number 3, titled "Den", the player (4242, "Hero") alone in it.
  void Room(int mode, int host, int maxPlayers = 6, int kind = kNormalKind) {
    RoomPart& room = client_->Session().ownRecord.room;
    CopyField(room.roomTitle, "Den");
    room.roomNumber = 3;
    room.roomMode = mode;
    room.gameKind = kind;
    room.mapIndex = 1;
    room.isHost = host;
    room.memberCount = 1;
    client_->Lobby().Records().roomMaxPlayers = maxPlayers;
    client_->Room().Records().inRoom = 1;
    UserRecord& own = client_->Session().ownRecord.user;
    own.playerId = kOwnId;
    own.ready = host;
    own.team = 0;
    CopyField(own.profile.nickname, "Hero");
    own.profile.mechroIndex = 1;
    own.profile.avatarValue = 1;
    client_->Session().members.clear();
  }
  // A member of the room's list, dressed in robot 2 and avatar 3.
  MemberRecord& Member(INT id, int team, int ready, int host = 0) {
    MemberRecord member;
    member.user.playerId = id;
    member.user.team = team;
    member.user.ready = ready;
    member.room.isHost = host;
    CopyField(member.user.profile.nickname, ("P" + std::to_string(id)).c_str());
    member.user.profile.mechroIndex = 2;
    member.user.profile.avatarValue = 3;
    client_->Session().members.push_back(member);
    ++client_->Session().ownRecord.room.memberCount;
    return client_->Session().members.back();
  }
  void Open() {
    screen_ = static_cast<RoomScene*>(CreateRoomScene());
    ASSERT_NE(screen_, nullptr);
  }
  void Close() {
    if (screen_ != nullptr) screen_->Release();
    screen_ = nullptr;
  }
  std::vector<INT> Slots() const { return std::vector<INT>(screen_->m_anSlot, screen_->m_anSlot + kPlacedSlots); }

  // One frame of `dt` seconds with the packets queued before it.
  void Frame(float dt = 0.02f) {
    host_.elapsed = dt;
    ASSERT_TRUE(RunFrame(screen_));
  }
  void Receive(int id, const Bytes& payload) { Inject(NET_GAME, id, payload); }

  int Event(int code, float x, float y) {
    VYREVENT event{code, static_cast<intptr_t>(x), static_cast<intptr_t>(y), 0, 0};
    return screen_->OnEvent(&event);
  }
  int Key(int key) {
    VYREVENT event{WM_KEYDOWN, static_cast<intptr_t>(key) << 16, 0, 0, 0};
    return screen_->OnEvent(&event);
  }
  // A click inside a control; the up event's answer.
  int Click(const zyvUIComponent* control, float dx = 5, float dy = 5) {
    EXPECT_NE(control, nullptr);
    if (control == nullptr) return 0;
    const float x = control->m_fX + dx, y = control->m_fY + dy;
    Event(WM_MOUSEMOVE, x, y);
    Event(WM_LBUTTONDOWN, x, y);
    return Event(WM_LBUTTONUP, x, y);
  }

  static std::u16string Shown(const zyvUIComponent* control) {
    return control != nullptr && control->m_strText.text != nullptr ? std::u16string(control->m_strText.text) : u"";
  }
  std::u16string Text(const char* section, const char* key) {
    TextTable table;
    table.LoadCommons();
    table.LoadSection(section);
    const WideString text = table.GetText(section, key);
    return text.text != nullptr ? std::u16string(text.text) : u"";
  }
  // The message box the room shows, or "" when none is open.
  std::u16string Box() const { return screen_->dialogOpen ? Shown(screen_->messageText) : u""; }
  static bool Visible(const zyvUIComponent* control) { return control != nullptr && control->m_bVisible; }

  RoomScene* screen_ = nullptr;
  HWND edit_ = nullptr;
  TextTable texts_;
};
