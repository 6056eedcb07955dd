/*
 * Answers the screens' questions about the running program by forwarding each call to the
 * application object or to the network client. Queries read a field or pass on a result, while
 * commands set a flag or call the client's matching send method. Both objects are looked up anew
 * on every call, so screens may hold the host before either exists; until then a query that
 * depends on one gives null, 0 or an empty string, and a command does nothing.
 */
#include "screenhost.h"

#include "gameapplication.h"
#include "net/gameclient.h"

// The room screen and the lobby pass roomLeft to each other through the host, so both must use
// this same instance.
GameScreenHost g_ScreenHost;

namespace {

// Methods look the pointer up once to test it and again to use it, so the application must stay in
// place for the whole call.
GameApplication* Game() { return GameApplication::GetGame(); }
GameClient* Client() { return g_pGameClient; }

// Both ends are checked: with three fonts, 0 to 2 select one, while -1 and 3 give null. The sign
// test comes first, so the cast sees no negative index.
FontResource* FontAt(const std::vector<FontResource*>& fonts, int index) {
  return index >= 0 && static_cast<size_t>(index) < fonts.size() ? fonts[index] : nullptr;
}

}  // namespace

FontResource* GameScreenHost::MainFont() { return Game() != nullptr ? Game()->mainFont : nullptr; }
float GameScreenHost::Elapsed() { return Game() != nullptr ? Game()->elapsed : 0; }
int GameScreenHost::ChangeModule(int id, int delete_old) {
  return Game() != nullptr ? Game()->ChangeModule(id, delete_old) : 0;
}

void GameScreenHost::FocusEditWindow() {
  if (Game() == nullptr || Game()->editWindow == nullptr) return;
  // Emptied before it takes the focus, so typing starts from a blank field.
  SetWindowTextW(Game()->editWindow, u"");
  SetFocus(Game()->editWindow);
}

int GameScreenHost::ClientLocation() { return Client() != nullptr ? Client()->clientLocation : 0; }
int GameScreenHost::ChatKind() { return Client() != nullptr ? Client()->chatKind : 0; }
// The result is never null, even when the client has no text yet. It points at the client's own
// text, not at a copy.
const WCHAR* GameScreenHost::ChatText() {
  return Client() != nullptr && Client()->chatText.text != nullptr ? Client()->chatText.text : u"";
}
int GameScreenHost::ResultFlag() { return Client() != nullptr ? Client()->resultFlag : 0; }

// The messenger window of the current screen opens its find dialog at its next update.
void GameScreenHost::RequestMessenger() {
  if (Client() == nullptr) return;
  Client()->openFindDialog = 1;
  Client()->textInputActive = 0;
}

// The tutorial keeps the shop, inventory and factory closed while it has started and
// its result has not been seen.
int GameScreenHost::TutorialLocksShop() {
  // Any seen value other than 1 keeps the lock: started 1 and seen 0 give 1, started 1 and seen 1
  // give 0. Without a client nothing is locked.
  return Client() != nullptr && Client()->tutorialStarted != 0 && Client()->tutorialResultSeen != 1;
}

const char* GameScreenHost::Nickname() { return Client() != nullptr ? Client()->ownRecord.user.profile.nickname : ""; }
unsigned GameScreenHost::Level() {
  return Client() != nullptr ? static_cast<unsigned>(Client()->ownRecord.user.status) : 0;
}
unsigned GameScreenHost::Experience() {
  return Client() != nullptr ? static_cast<unsigned>(Client()->ownRecord.user.profileValue) : 0;
}
// The bar shows the low 32 bits of the 64-bit amounts.
int GameScreenHost::Money1() { return Client() != nullptr ? static_cast<int>(Client()->ownRecord.user.money1) : 0; }
// An amount of 4294967301, which is 2^32 + 5, comes out as 5.
int GameScreenHost::Money3() { return Client() != nullptr ? static_cast<int>(Client()->ownRecord.user.money3) : 0; }
int GameScreenHost::Beans() { return Client() != nullptr ? Client()->ownRecord.user.beans : 0; }
int GameScreenHost::GameKind() { return Client() != nullptr ? Client()->ownRecord.room.gameKind : 0; }
int GameScreenHost::RoomMode() { return Client() != nullptr ? Client()->ownRecord.room.roomMode : 0; }

void GameScreenHost::SendReturn() {
  if (Client() != nullptr) Client()->SendReturn();
}
void GameScreenHost::RequestRoomList() {
  if (Client() != nullptr) Client()->RequestRoomList();
}
void GameScreenHost::SendMsg8150() {
  if (Client() != nullptr) Client()->SendMsg8150();
}
void GameScreenHost::SendMsg8126() {
  if (Client() != nullptr) Client()->SendMsg8126();
}
void GameScreenHost::SendMsg8133(int mode) {
  if (Client() != nullptr) Client()->SendMsg8133(mode);
}
void GameScreenHost::SendFactoryMsg9403() {
  if (Client() != nullptr) Client()->Factory().SendFactoryMsg9403();
}
void GameScreenHost::RequestFriendList() {
  if (Client() != nullptr) Client()->RequestFriendList();
}
void GameScreenHost::SendFindUser(const char* nickname) {
  if (Client() != nullptr) Client()->SendFindUser(nickname);
}

FontResource* GameScreenHost::FaceFont(int index) {
  return Game() != nullptr ? FontAt(Game()->faceFonts, index) : nullptr;
}
FontResource* GameScreenHost::BubbleFont(int index) {
  return Game() != nullptr ? FontAt(Game()->faceFontsBold, index) : nullptr;
}

// Only 11, 12 and 13 have a font, and 13 gives the same one as MainFont. Another height, such as
// 14, gives null and not the nearest size.
FontResource* GameScreenHost::VerdanaFont(int height) {
  if (Game() == nullptr) return nullptr;
  switch (height) {
    case 11:
      return Game()->font11Bold;
    case 12:
      return Game()->font12Bold;
    case 13:
      return Game()->mainFont;
    default:
      return nullptr;
  }
}

HWND GameScreenHost::EditWindow() { return Game() != nullptr ? Game()->editWindow : nullptr; }

// Without an application the result is 0 and both strings keep what they held, so rest is not
// cleared here.
int GameScreenHost::SplitTextAtWidth(WideString& text, int font_index, int width, WideString& rest) {
  return Game() != nullptr ? Game()->SplitTextAtWidth(text, font_index, width, rest) : 0;
}

TextTable* GameScreenHost::TooltipTexts() { return g_pTooltipTexts; }
PhotoPartFlags* GameScreenHost::PhotoParts() { return g_pPhotoPartFlags; }

void GameScreenHost::SetLoadStep(int step) {
  if (Game() != nullptr) Game()->loadingStepCount = step;
}

void GameScreenHost::SetMatchLoading(int loading) {
  if (Game() != nullptr) Game()->matchLoading = loading;
}
