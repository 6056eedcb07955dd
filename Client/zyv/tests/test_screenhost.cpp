// The screens' view of the program: what the host reads from the application and the
// protocol client's records, what it sends through the client, and its answers when
// either is missing.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "gameapplication.h"
#include "screenhost.h"
#include "shell/texttable.h"
#include "testsupport/game_messages_support.h"

namespace {

int g_nMade = 0;
class ShopScreen : public Module {
 public:
  ShopScreen() : Module(MODULE_SHOP, "Shop") {}
  int Create() override { return ++g_nMade, 1; }
  int Close() override { return 0; }
  int Update() override { return 1; }
  int Render() override { return 1; }
};

class ScreenHostOnClient : public GameMessages {
 protected:
  void SetUp() override {
    GameMessages::SetUp();
    g_pGameClient = client_.get();
  }
  void TearDown() override {
    g_pGameClient = nullptr;
    GameMessages::TearDown();
  }
  // What `server` received from one call, waiting for `expected` packets.
  std::vector<FramedPacket> SentTo(int server, const std::function<void()>& call, size_t expected = 1) {
    servers_[server].ClearReceived();
    call();
    servers_[server].WaitForPackets(expected, kPatienceMs);
    return servers_[server].Packets();
  }

  GameScreenHost host_;
};

TEST_F(ScreenHostOnClient, TheRecordsReadAreTheClients) {
  GameClient& c = *client_;
  c.clientLocation = 4;
  c.chatKind = 2;
  c.chatText.Assign(u"hello");
  c.resultFlag = 1;
  c.ownRecord.user.status = 17;
  c.ownRecord.user.profileValue = 3210;
  c.ownRecord.user.money1 = 0x100000005LL;  // the bar shows the low 32 bits
  c.ownRecord.user.money3 = 0x2FFFFFFFFLL;
  c.ownRecord.user.beans = 44;
  c.ownRecord.room.gameKind = 2;
  c.ownRecord.room.roomMode = 1;

  EXPECT_EQ(host_.ClientLocation(), 4);
  EXPECT_EQ(host_.ChatKind(), 2);
  EXPECT_EQ(std::u16string(host_.ChatText()), u"hello");
  EXPECT_EQ(host_.ResultFlag(), 1);
  EXPECT_STREQ(host_.Nickname(), "Hero");
  EXPECT_EQ(host_.Level(), 17u);
  EXPECT_EQ(host_.Experience(), 3210u);
  EXPECT_EQ(host_.Money1(), 5);
  EXPECT_EQ(host_.Money3(), -1);
  EXPECT_EQ(host_.Beans(), 44);
  EXPECT_EQ(host_.GameKind(), 2);
  EXPECT_EQ(host_.RoomMode(), 1);

  c.chatText.Clear();
  EXPECT_EQ(std::u16string(host_.ChatText()), u"") << "no chat text reads as an empty one";
}

TEST_F(ScreenHostOnClient, TheTutorialLocksTheShopFromItsStartUntilItsResultIsSeen) {
  struct {
    INT started, seen, locked;
  } cases[] = {{0, 0, 0}, {1, 0, 1}, {1, 1, 0}, {1, 2, 1}, {0, 1, 0}};
  for (const auto& c : cases) {
    client_->tutorialStarted = c.started;
    client_->tutorialResultSeen = c.seen;
    EXPECT_EQ(host_.TutorialLocksShop(), c.locked) << c.started << " " << c.seen;
  }
}

TEST_F(ScreenHostOnClient, EachRequestSendsItsMessageToItsServer) {
  client_->ownRecord.room.roomNumber = 77;
  struct {
    const char* name;
    std::function<void()> call;
    int server;
    int id;
    Bytes payload;
  } rows[] = {
      {"return", [&] { host_.SendReturn(); }, NET_GAME, 8023, Bytes(1, 0)},
      {"room list", [&] { host_.RequestRoomList(); }, NET_GAME, 8003, Bytes(1, 0)},
      {"menu button 1", [&] { host_.SendMsg8150(); }, NET_GAME, 8150, Bytes(1, 0)},
      {"menu button 2", [&] { host_.SendMsg8126(); }, NET_GAME, 8126, Bytes(1, 0)},
      {"menu button 3 from a room", [&] { host_.SendMsg8133(5); }, NET_GAME, 8133, At(5, {{0, {1}}, {1, {77}}})},
      {"factory", [&] { host_.SendFactoryMsg9403(); }, NET_GAME, 9403, Bytes({1})},
      {"friend list", [&] { host_.RequestFriendList(); }, NET_MESSENGER, 9004, Bytes(1, 0)},
      {"find user", [&] { host_.SendFindUser("Pal"); }, NET_MESSENGER, 9015, At(21, {{0, Text("Pal")}})},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<FramedPacket> got = SentTo(row.server, row.call);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].id, row.id);
    EXPECT_EQ(got[0].payload, row.payload);
  }
}

TEST_F(ScreenHostOnClient, TheApplicationsValuesAndItsScreenChange) {
  GameApplication app;
  FontResource font;
  app.mainFont = &font;
  app.elapsed = 0.25f;
  EXPECT_EQ(host_.MainFont(), &font);
  EXPECT_FLOAT_EQ(host_.Elapsed(), 0.25f);
  app.mainFont = nullptr;

  RegisterModuleFactory(MODULE_SHOP, MakeModule<ShopScreen>);
  EXPECT_EQ(host_.ChangeModule(MODULE_SHOP, 1), 0) << "no module manager yet";
  app.moduleManager = ModuleManager::GetInstance();
  EXPECT_EQ(host_.ChangeModule(MODULE_INVENTORY, 1), 0) << "no screen for that id";
  EXPECT_EQ(host_.ChangeModule(MODULE_SHOP, 1), 1);
  EXPECT_EQ(g_nMade, 1);
  ASSERT_NE(app.moduleManager->next, nullptr);
  EXPECT_EQ(app.moduleManager->next->m_dwTypeId, static_cast<DWORD>(MODULE_SHOP));
  EXPECT_EQ(app.currentModuleId, MODULE_SHOP);
  app.moduleManager->ReleaseAll();
  ModuleManager::FreeInstance();
  app.moduleManager = nullptr;
  RegisterModuleFactory(MODULE_SHOP, nullptr);
}

TEST_F(ScreenHostOnClient, TheFontsTablesAndEditWindowAreTheApplications) {
  GameApplication app;
  FontResource face[2], bubble[2], verdana[3];
  app.faceFonts = {&face[0], &face[1]};
  app.faceFontsBold = {&bubble[0], &bubble[1]};
  app.font11Bold = &verdana[0];
  app.font12Bold = &verdana[1];
  app.mainFont = &verdana[2];
  app.editWindow = reinterpret_cast<HWND>(0x1234);
  struct {
    const char* what;
    FontResource* got;
    FontResource* expected;
  } fonts[] = {
      {"face 0", host_.FaceFont(0), &face[0]},
      {"face 1", host_.FaceFont(1), &face[1]},
      {"face 2", host_.FaceFont(2), nullptr},
      {"face -1", host_.FaceFont(-1), nullptr},
      {"bubble 1", host_.BubbleFont(1), &bubble[1]},
      {"bubble 2", host_.BubbleFont(2), nullptr},
      {"verdana 11", host_.VerdanaFont(11), &verdana[0]},
      {"verdana 12", host_.VerdanaFont(12), &verdana[1]},
      {"verdana 13", host_.VerdanaFont(13), &verdana[2]},
      {"verdana 14", host_.VerdanaFont(14), nullptr},
  };
  for (const auto& font : fonts) EXPECT_EQ(font.got, font.expected) << font.what;
  EXPECT_EQ(host_.EditWindow(), app.editWindow);
  TextTable tooltips;
  PhotoPartFlags photo;
  g_pTooltipTexts = &tooltips;
  g_pPhotoPartFlags = &photo;
  EXPECT_EQ(host_.TooltipTexts(), &tooltips);
  EXPECT_EQ(host_.PhotoParts(), &photo);
  g_pTooltipTexts = nullptr;
  g_pPhotoPartFlags = nullptr;
  app.faceFonts.clear();
  app.faceFontsBold.clear();
  app.font11Bold = app.font12Bold = app.mainFont = nullptr;
  app.editWindow = nullptr;
}

TEST_F(ScreenHostOnClient, TheMessengerRequestGoesToTheClientAndTheRoomLeftFlagIsTheHostsOwn) {
  client_->textInputActive = 9;
  host_.RequestMessenger();
  EXPECT_EQ(client_->openFindDialog, 1) << "the messenger window opens its find dialog";
  EXPECT_EQ(client_->textInputActive, 0);
  host_.roomLeft = 1;
  EXPECT_EQ(host_.RoomLeft(), 1);
  host_.ClearRoomLeft();
  EXPECT_EQ(host_.RoomLeft(), 0);
}

TEST(ScreenHost, TheEditWindowIsEmptiedAndFocused) {
  ASSERT_TRUE(VYRCreate(0));
  ASSERT_TRUE(VYRCreateWindowFrame(u"host test", 1, 320, 200, nullptr, nullptr, 0));
  GameApplication app;
  GameScreenHost host;
  host.FocusEditWindow();  // no edit window yet: nothing happens
  app.editWindow =
      CreateWindowExW(0, u"Edit", nullptr, WS_CHILD, 10, 10, 200, 20, VYRGetHWND(), nullptr, nullptr, nullptr);
  ASSERT_NE(app.editWindow, nullptr);
  SetWindowTextW(app.editWindow, u"typed before");
  SetFocus(VYRGetHWND());
  host.FocusEditWindow();
  WCHAR text[32] = {u'x'};
  EXPECT_EQ(GetWindowTextW(app.editWindow, text, 32), 0);
  EXPECT_EQ(text[0], u'\0');
  EXPECT_EQ(GetFocus(), app.editWindow);
  DestroyWindow(app.editWindow);
  VYRClose();
}

TEST(ScreenHost, WithoutApplicationOrClientEveryAnswerIsEmptyAndNothingIsSent) {
  ASSERT_EQ(g_pGameClient, nullptr);
  GameScreenHost host;
  EXPECT_EQ(host.MainFont(), nullptr);
  EXPECT_EQ(host.Elapsed(), 0.0f);
  EXPECT_EQ(host.ChangeModule(MODULE_LOBBY, 1), 0);
  host.FocusEditWindow();
  EXPECT_EQ(host.ClientLocation(), 0);
  EXPECT_EQ(host.ChatKind(), 0);
  EXPECT_EQ(std::u16string(host.ChatText()), u"");
  EXPECT_EQ(host.ResultFlag(), 0);
  EXPECT_EQ(host.TutorialLocksShop(), 0);
  EXPECT_STREQ(host.Nickname(), "");
  EXPECT_EQ(host.Level(), 0u);
  EXPECT_EQ(host.Experience(), 0u);
  EXPECT_EQ(host.Money1(), 0);
  EXPECT_EQ(host.Money3(), 0);
  EXPECT_EQ(host.Beans(), 0);
  EXPECT_EQ(host.GameKind(), 0);
  EXPECT_EQ(host.RoomMode(), 0);
  EXPECT_EQ(host.FaceFont(0), nullptr);
  EXPECT_EQ(host.BubbleFont(0), nullptr);
  EXPECT_EQ(host.VerdanaFont(13), nullptr);
  EXPECT_EQ(host.EditWindow(), nullptr);
  WideString text(u"a text"), rest;
  EXPECT_EQ(host.SplitTextAtWidth(text, 0, 1, rest), 0);
  host.SendReturn();
  host.RequestRoomList();
  host.SendMsg8150();
  host.SendMsg8126();
  host.SendMsg8133(1);
  host.SendFactoryMsg9403();
  host.RequestFriendList();
  host.SendFindUser("Pal");
}

}  // namespace
