// The lobby against the stand-in servers and their shipped scripts: the menu's first
// button leads there, the page shows the stand-in's two rooms and the user list its two
// names, a created room takes the player to location 5 with the 40 bytes the server
// received, and a locked room is joined with its password in the 14 bytes of a join.
#include <gtest/gtest.h>

#include "frontend/messengerhost.h"
#include "frontend/zyvlobby.h"
#include "net/lobbywire.h"
#include "net/msglobby.h"
#include "net/msgmessenger.h"
#include "testsupport/client_test_support.h"
#include "testsupport/screenbench.h"
#include "testsupport/standin_test_support.h"

namespace {

std::u16string Shown(const zyvUIComponent* control) {
  return control != nullptr && control->m_strText.text != nullptr ? std::u16string(control->m_strText.text) : u"";
}

class LobbyAgainstStandIns : public StandInBench {
 protected:
  void SetUp() override {
    StandInBench::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(RunUntil(
        [&] { return client_->IsRelayLoggedIn() == 1 && client_->Session().ownRecord.user.playerId == 4242; }));
    const UserRecord& own = client_->Session().ownRecord.user;
    client_->Messenger().SendMessengerLogin(own.gameServerAddress, static_cast<WORD>(own.gameServerPort));
    ASSERT_TRUE(RunUntil([&] { return client_->Messenger().Records().messengerLoggedIn == 1; }));
    g_pGameClient = client_.get();
    ASSERT_TRUE(VYRCreate(0));
    ASSERT_TRUE(VYRCreateWindowFrame(u"lobby against the stand-ins", 1, 1024, 768, nullptr, nullptr, 0));
    ASSERT_TRUE(VYRCreateDevice(32));
    edit_ = CreateWindowExW(0, u"Edit", nullptr, WS_CHILD, 0, 0, 200, 20, VYRGetHWND(), nullptr, nullptr, nullptr);
    ASSERT_NE(edit_, nullptr);
    host_.editWindow = edit_;
    host_.elapsed = 1.0f / 60;
    SetScreenHost(&host_);
    // The screen carries the front-end's messenger window, as in the program.
    SetMessengerMaker(MakeEmbeddedMessenger);
    client_->Lobby().SendMsg8150();
    ASSERT_TRUE(RunUntil([&] { return client_->Session().clientLocation == 4; }));
    lobby_ = static_cast<LobbyScene*>(CreateLobbyScene());
    ASSERT_NE(lobby_, nullptr);
  }
  void TearDown() override {
    if (lobby_ != nullptr) lobby_->Release();
    SetMessengerMaker(nullptr);
    SetScreenHost(nullptr);
    if (edit_ != nullptr) DestroyWindow(edit_);
    VYRClose();
    g_pGameClient = nullptr;
    StandInBench::TearDown();
  }

  // Frames of the lobby as the application runs them, until `done` holds.
  template <typename Condition>
  bool LobbyUntil(Condition done) {
    return RunUntil([&] {
      if (code_ > 0) lobby_->OnNetEvent(code_);
      lobby_->Update();
      VYRBeginRender();
      lobby_->Render();
      VYREndRender();
      return done();
    });
  }
  void Click(const zyvUIComponent* control) {
    ASSERT_NE(control, nullptr);
    for (int code : {WM_LBUTTONDOWN, WM_LBUTTONUP}) {
      VYREVENT event{code, static_cast<intptr_t>(control->m_fX + 3), static_cast<intptr_t>(control->m_fY + 3), 0, 0};
      lobby_->OnEvent(&event);
    }
  }
  // The last message `id` the game server received.
  Bytes LastReceived(int id) {
    Bytes payload;
    for (const FramedPacket& packet : servers_.Server(StandInServers::kGame).Packets())
      if (packet.id == id) payload = packet.payload;
    return payload;
  }

  FieldHost host_;
  HWND edit_ = nullptr;
  LobbyScene* lobby_ = nullptr;
};

TEST_F(LobbyAgainstStandIns, TheStandInsRoomsAndUsersShowAndACreatedRoomLeadsToLocationFive) {
  ASSERT_TRUE(LobbyUntil([&] {
    return Shown(lobby_->m_pRowName[1]) == u"Locked" && Shown(lobby_->ControlAt(LobbyScene::kUserList)) != u"";
  }));
  EXPECT_EQ(Shown(lobby_->m_pRowName[0]), u"Welcome");
  EXPECT_EQ(Shown(lobby_->ControlAt(LobbyScene::kUserList)), u"Users: 2\nPal\nHero");

  Click(lobby_->ControlAt(LobbyScene::kCreateButton));
  SetWindowTextW(edit_, u"Road");
  Click(lobby_->ControlAt(LobbyScene::kCreateOk));
  ASSERT_TRUE(LobbyUntil([&] { return client_->Session().clientLocation == 5 && !host_.changes.empty(); }));
  EXPECT_EQ(host_.changes, (std::vector<std::pair<int, int>>{{MODULE_ROOM, 1}}));
  const Bytes create = LastReceived(MSG_ROOM_CREATE);
  ASSERT_EQ(create.size(), 40u);
  EXPECT_EQ(create, Cat({Field("Road", 25), Bytes(9, 0), Bytes{0, 1, 2, 1, 6, 0}}));
}

TEST_F(LobbyAgainstStandIns, ALockedRoomIsJoinedWithItsPassword) {
  ASSERT_TRUE(LobbyUntil([&] { return Shown(lobby_->m_pRowName[1]) == u"Locked"; }));
  // A waiting locked room, as a test puts it into the client's queue.
  Bytes page = {1, 0, 1};
  const Bytes room =
      Cat({Field("Secret", 25), Le(1, 4), Le(1, 1), Le(0, 1), Le(1, 1), Le(1, 1), Le(6, 1), Le(1, 1), Le(2, 1)});
  page.insert(page.end(), room.begin(), room.end());
  NetConnection* game = framework_->GetConnection(NET_GAME);
  BuiltPacket packet(MSG_ROOM_LIST, page);
  ASSERT_NE(ReceiveQueueAccess::Of(game).Push(packet.bytes, static_cast<int>(kNetHeaderSize + page.size())), nullptr);
  ASSERT_TRUE(LobbyUntil([&] { return Shown(lobby_->m_pRowName[0]) == u"Secret"; }));
  VYREVENT twice{WM_LBUTTONDBLCLK, 300, 180, 0, 0};
  lobby_->OnEvent(&twice);
  ASSERT_TRUE(lobby_->PasswordDialogOpen());
  SetWindowTextW(edit_, u"pw");
  Click(lobby_->ControlAt(LobbyScene::kPasswordOk));
  ASSERT_TRUE(LobbyUntil([&] { return client_->Session().clientLocation == 5; }));
  EXPECT_EQ(LastReceived(MSG_ROOM_JOIN), Cat({Le(1, 4), Field("pw", 9), Le(1, 1)}));
}

}  // namespace
