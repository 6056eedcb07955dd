/*
 * Builds, draws and runs the frame shared by the game's screens: the bars with the menu and the
 * player's record, the notice and quit dialogs, the options panel, the cursor and the transition
 * between screens. Create makes these parts and dresses them for the client's location. Input goes
 * to the frame first, then to the messenger window, then to the screen itself. A location event
 * arms a switch that shuts input out, and drawing counts it down until the host is asked for the
 * next module. The dialogs and the options panel share one open flag, which also decides whether
 * the screen gets pointer events.
 */
#include "screen/basemodule.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "net/gameclient.h"
#include "net/msgfactory.h"
#include "net/msglobby.h"
#include "net/msgmatch.h"
#include "net/msgmessenger.h"
#include "net/msgroom.h"
#include "shell/application.h"
#include "shell/leveltables.h"
#include "shell/optionsrecord.h"
#include "shell/scenetransition.h"
#include "shell/soundmanager.h"
#include "shell/texttable.h"

namespace {

// Borrowed: nothing here deletes it. Create copies it into the screen's own pointer, so a host set
// afterwards does not reach a screen that is already created.
ScreenHost* g_pScreenHost = nullptr;
MessengerMaker g_pfnMakeMessenger = nullptr;

const char* const kCommonsArchive = ".\\Textures\\commons.zga";
const int kClickSound = 45;
const float kSwitchDelay = 0.5f;
const LONG kTitleWidth = 350;
const LONG kTitleHeight = 106;
// The comment is revealed from the lane's right end and runs left along the bar up to the
// title box, never under it, then starts again.
const float kCommentLane = 668;
// 350 + 668 = 1018, the fixed right end of the comment; its left edge travels from here down to
// 350, where the title box ends.
const float kCommentX = kTitleWidth + kCommentLane;
const float kCommentY = 20;
const float kCommentSpeed = 100;  // pixels per second
const DWORD kWrapFormat = 0x10;
const D3DCOLOR kLightText = 0xFFF5F5F5;

__KZRECT Rect(LONG left, LONG top, LONG right, LONG bottom) { return __KZRECT{left, top, right, bottom}; }

// The caller owns the returned widget. Unlike MakeText and MakeButton this does not set the
// visible flag, so callers that need the picture shown set it themselves.
zyvUIComponent* MakePicture(float x, float y, float w, float h, float depth, const char* picture,
                            const __KZRECT* source) {
  auto* widget = new zyvUIComponent();
  widget->CreateFrame(x, y, w, h, depth, kCommonsArchive, picture, source, 1);
  return widget;
}

zyvUIComponent* MakeText(float x, float y, float w, float h, float depth, FontResource* font, D3DCOLOR color) {
  auto* widget = new zyvUIComponent();
  widget->CreateFrame(x, y, w, h, depth, kCommonsArchive, WideString(), nullptr, 1);
  widget->m_bDrawQuad = 0;
  widget->SetFont(font, color, 0, 0);
  widget->m_bVisible = 1;
  return widget;
}

// `states` names the picture of the button's states when it is not `picture` itself.
zyvUICButton* MakeButton(float x, float y, float w, float h, float depth, const char* picture, __KZRECT normal,
                         __KZRECT hover, __KZRECT pressed, __KZRECT disabled, const char* states = nullptr) {
  auto* button = new zyvUICButton();
  button->CreateFrame(x, y, w, h, depth, kCommonsArchive, picture, &normal, 1);
  // The default is filled in after CreateFrame, which uses `picture` in either case. The cancel
  // button depends on the difference: its frame names ui_pop_button.png while its states come from
  // P_gameend.png.
  if (states == nullptr) states = picture;
  button->LoadTextures(kCommonsArchive, states, states, states, states, WideString());
  button->SetStateRects(normal, hover, pressed, disabled, normal);
  button->m_bVisible = 1;
  return button;
}

void SetNumber(zyvUIComponent* widget, const char* format, int value) {
  if (widget == nullptr) return;
  WideString text;
  text.Format(format, value);
  widget->SetWrappedText(text.text, 0);
}

void Show(zyvUIComponent* widget, int visible) {
  if (widget != nullptr) widget->m_bVisible = visible;
}

bool Visible(const zyvUIComponent* widget) { return widget != nullptr && widget->m_bVisible; }

void Draw(zyvUIComponent* widget, float elapsed) {
  if (Visible(widget)) widget->Render(elapsed);
}

// This places the widget once and ties nothing together: a panel that moves later does not take
// its buttons along. Buttons shared by several dialogs are therefore placed again whenever one of
// them opens.
void PlaceAt(zyvUIComponent* widget, const zyvUIComponent* panel, float dx, float dy) {
  if (widget != nullptr && panel != nullptr) widget->SetPosition(panel->m_fX + dx, panel->m_fY + dy);
}

void ApplyVolumes() {
  if (g_pSoundManager != nullptr) g_pSoundManager->ApplyVolumes();
}

// Every change of the panel is kept at once, not only when the panel is closed.
void SaveOptions() {
  if (g_pOptions != nullptr) g_pOptions->Save();
}

// A volume bar's position for a volume of the options file, which may hold any value:
// within 0..100, and a value that is no number shows as the default the sound manager
// then plays at.
int VolumePosition(float volume, float fallback) {
  // NaN has to go before the clamp, which would hand it through unchanged, and converting NaN to
  // int is undefined. The added 0.5 rounds to the nearest position: 0.556 gives 55.6 + 0.5, so 56,
  // and 1.8 is held at 100.
  if (std::isnan(volume)) volume = fallback;
  return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * 100 + 0.5f);
}

// Every visible control of the group sees the move, so that one the pointer left shows
// its normal picture again; 1 when one of them is under the pointer.
int OfferMove(std::initializer_list<zyvUIComponent*> group, float x, float y) {
  int taken = 0;
  for (zyvUIComponent* widget : group)
    if (Visible(widget)) taken |= widget->OnMouseMove(x, y);
  return taken;
}

int OfferUp(zyvUIComponent* widget, float x, float y) { return Visible(widget) && widget->OnLButtonUp(x, y); }

// The protocol client's records as the frame reads them: empty ones without a client (a
// screen driven alone), which then sends nothing either.
GameClient* Client() { return g_pGameClient; }
int ClientLocation() { return Client() != nullptr ? Client()->Session().clientLocation : 0; }
int ResultFlag() { return Client() != nullptr ? Client()->Session().resultFlag : 0; }
int ChatKind() { return Client() != nullptr ? Client()->Room().Records().chatKind : 0; }
const WCHAR* ChatText() {
  // A client whose chat text is null gives an empty string as well, so callers get a usable
  // pointer in each case.
  const WCHAR* text = Client() != nullptr ? Client()->Room().Records().chatText.text : nullptr;
  return text != nullptr ? text : u"";
}
const UserRecord* OwnUser() { return Client() != nullptr ? &Client()->Session().ownRecord.user : nullptr; }

// Each location's own screen.
const struct {
  int location, module;
} kLocationScreens[] = {{4, MODULE_LOBBY},      {5, MODULE_ROOM},      {11, MODULE_SHOP},
                        {12, MODULE_INVENTORY}, {13, MODULE_TUTORIAL}, {14, MODULE_FACTORY}};

// The location a screen is opened for (0: a screen of none).
int LocationOfModule(DWORD module) {
  for (const auto& screen : kLocationScreens)
    if (static_cast<DWORD>(screen.module) == module) return screen.location;
  return 0;
}

// The comment of a room by the own record's game kind and room mode.
const char* RoomComment() {
  // The room mode counts only for game kind 1: kind 2 with mode 1 still gets RoomType3Cmt, as does
  // a screen without a client.
  if (Client() == nullptr || Client()->Session().ownRecord.room.gameKind != 1) return "RoomType3Cmt";
  return Client()->Session().ownRecord.room.roomMode == 1 ? "RoomType1Cmt" : "RoomType2Cmt";
}

// The tutorial keeps the shop, inventory and factory closed while it has started and
// its result has not been seen.
bool TutorialLocksShop() {
  return Client() != nullptr && Client()->Match().Records().tutorialStarted != 0 &&
         Client()->Match().Records().tutorialResultSeen != 1;
}

// The messenger window of the current screen opens its find dialog at its next update.
void RequestMessenger() {
  if (Client() == nullptr) return;
  Client()->Messenger().Records().openFindDialog = 1;
  Client()->Messenger().Records().textInputActive = 0;
}

}  // namespace

void SetScreenHost(ScreenHost* host) { g_pScreenHost = host; }
ScreenHost* GetScreenHost() { return g_pScreenHost; }

void SetMessengerMaker(MessengerMaker maker) { g_pfnMakeMessenger = maker; }
MessengerMaker GetMessengerMaker() { return g_pfnMakeMessenger; }

// A location without a screen of its own, such as 2, 3 or 9, gives 0. AdvanceSwitch relies on that
// value to keep waiting instead of asking for a module.
int ModuleForLocation(int location) {
  for (const auto& screen : kLocationScreens)
    if (screen.location == location) return screen.module;
  return 0;
}

BaseModule::BaseModule() : BaseModule(0, "ZYVBASE") {}

BaseModule::BaseModule(DWORD id, const char* name) : Module(id, name) {}

// Close runs here even if the screen was closed before, so it has to stand a second run on an
// already released screen.
BaseModule::~BaseModule() { Close(); }

// The order matters. The main font is fetched before any text widget is made with it, and
// ApplyLocation comes last because it uses the title, the comment and the menu buttons of
// CreateFrame without checking them for null.
int BaseModule::Create() {
  app = g_pScreenHost;
  font = app != nullptr ? app->MainFont() : nullptr;
  // Cleared ahead of OnLoad, because the return value at the end reads it after the common parts
  // have been built.
  loadFailed = 0;
  OnLoad();
  __KZRECT client{};
  VYRGetClientRect(&client);
  // A table that is already in place is kept and not loaded again. Close deletes it in either case
  // and sets the pointer back to null, so the next Create loads a fresh one.
  if (texts == nullptr) {
    texts = new TextTable();
    texts->LoadCommons();
  }
  transition = new SceneTransition();
  transition->Load();
  CreateDialogs(client);
  if (g_pSoundManager != nullptr) g_pSoundManager->Load(kClickSound, 0, 0, 0);
  CreateOptionsPanel();
  CreateFrame();
  ApplyLocation();
  // The common layer stands either way, so Close releases one whole screen.
  return loadFailed ? 0 : 1;
}

// Panels are centred on the client area: at 1024 x 768 the centre is (512, 384), which puts the
// quit panel at (337, 256) and the message panel at (337, 284). Buttons are made at (0, 0) and
// then placed relative to their panel. One cancel button serves both dialogs.
void BaseModule::CreateDialogs(const __KZRECT& client) {
  const float centre_x = (client.right - client.left) * 0.5f;
  const float centre_y = (client.bottom - client.top) * 0.5f;
  const __KZRECT quit_source = Rect(0, 0, 350, 256);
  quitPanel = MakePicture(centre_x - 175, centre_y - 128, 350, 256, 0.8f, "P_gameend.png", &quit_source);
  quitPanel->m_bBlend = 1;
  const __KZRECT ok_normal = Rect(360, 0, 473, 30), ok_hover = Rect(360, 30, 473, 60);
  // The sheet cells are used twice: pressed shows the hover cell and disabled the normal one, so
  // neither state looks different from its partner.
  quitButton = MakeButton(0, 0, 113, 30, 0.8f, "P_gameend.png", ok_normal, ok_hover, ok_hover, ok_normal);
  PlaceAt(quitButton, quitPanel, 118, 140);

  const __KZRECT notice_source = Rect(0, 0, 350, 200);
  messagePanel = MakePicture(centre_x - 175, centre_y - 100, 350, 200, 0.8f, "P_notice.png", &notice_source);
  messagePanel->m_bBlend = 1;
  okButton = MakeButton(0, 0, 113, 30, 0.8f, "P_notice.png", ok_normal, ok_hover, ok_hover, ok_normal);
  PlaceAt(okButton, messagePanel, 118, 140);
  const __KZRECT cancel_normal = Rect(360, 60, 473, 90), cancel_hover = Rect(360, 90, 473, 120);
  cancelButton = MakeButton(0, 0, 113, 30, 0.8f, "ui_pop_button.png", cancel_normal, cancel_hover, cancel_hover,
                            cancel_normal, "P_gameend.png");
  PlaceAt(cancelButton, messagePanel, 184, 140);
  messageText = MakeText(0, 0, 265, 77, 0.9f, font, kLightText);
  PlaceAt(messageText, messagePanel, 46, 56);
  messageText->m_dwTextFormat = kWrapFormat;
  // The buttons and the text were made visible, so the dialogs start closed only because of this
  // call.
  HideMessage();

  POINT mouse{};
  VYRGetMousePosition(&mouse);
  const __KZRECT cursor_source = Rect(0, 0, 38, 48);
  cursor =
      MakePicture(static_cast<float>(mouse.x), static_cast<float>(mouse.y), 38, 48, 0.5f, "cursor.png", &cursor_source);
  cursor->m_bVisible = 1;
  // The arrow, not the box it is drawn in.
  cursor->m_bBlend = 1;
}

// Every part is placed in screen coordinates as the panel's corner (293, 201) plus an offset.
// Moving the panel means changing all these sums, including the two bar rows and the thumb
// rectangles. Each mute mark lies at the same corner as its toggle.
void BaseModule::CreateOptionsPanel() {
  const __KZRECT panel_source = Rect(0, 0, 442, 330);
  optionsPanel.CreateFrame(293, 201, 442, 330, 1.0f, kCommonsArchive, "P_option.png", &panel_source, 1);
  const __KZRECT close_normal = Rect(0, 340, 113, 370), close_hover = Rect(0, 370, 113, 400);
  optionsClose = MakeButton(293 + 167, 201 + 260, 113, 30, 1.0f, "P_option.png", close_normal, close_hover, close_hover,
                            close_normal);
  const __KZRECT toggle = Rect(120, 340, 139, 359);
  musicToggle = MakeButton(293 + 397, 201 + 189, 19, 19, 1.0f, "P_option.png", toggle, toggle, toggle, toggle);
  effectToggle = MakeButton(293 + 397, 201 + 218, 19, 19, 1.0f, "P_option.png", toggle, toggle, toggle, toggle);
  const __KZRECT mark = Rect(120, 340, 144, 360);
  musicMuteMark.CreateFrame(293 + 397, 201 + 189, 22, 20, 1.0f, kCommonsArchive, "P_option.png", &mark, 1);
  effectMuteMark.CreateFrame(293 + 397, 201 + 218, 22, 20, 1.0f, kCommonsArchive, "P_option.png", &mark, 1);
  // Thumb-only horizontal bars over the positions 0..100; the thumb's picture is a
  // 16 x 20 cell of the sheet.
  const __KZRECT thumb_source = Rect(150, 340, 166, 360);
  const LONG bar_y[2] = {201 + 189, 201 + 218};
  zyvUICScroll** bars[2] = {&musicScroll, &effectScroll};
  const OptionsRecord defaults;
  // Without an options record both bars start at 0; otherwise a stored volume of 0.75 becomes
  // position 75.
  const int positions[2] = {
      g_pOptions != nullptr ? VolumePosition(g_pOptions->m_fMusicVolume, defaults.m_fMusicVolume) : 0,
      g_pOptions != nullptr ? VolumePosition(g_pOptions->m_fEffectVolume, defaults.m_fEffectVolume) : 0};
  for (int i = 0; i < 2; ++i) {
    auto* bar = new zyvUICScroll();
    bar->SetRange(2, 100, 0);
    const __KZRECT thumb = Rect(293 + 100, bar_y[i], 293 + 100 + 16, bar_y[i] + 20);
    bar->Create(kCommonsArchive, "P_option.png", __KZRECT{}, __KZRECT{}, thumb, 280);
    bar->SetRects(nullptr, nullptr, &thumb_source);
    // Positions are hundredths of the volume, and SetVolume turns them back with a factor of 0.01,
    // so both sides must change together if the range does.
    bar->SetScrollPos(positions[i]);
    *bars[i] = bar;
  }
  // Hides the controls that were made visible above, and clears the shared open flag, so the
  // screen starts with the panel shut.
  CloseOptions();
}

void BaseModule::CreateFrame() {
  const __KZRECT bottom_source = Rect(0, 260, 1024, 426);
  bottomBar = MakePicture(0, 602, 1024, 166, 0.9f, "Bottom.png", &bottom_source);
  topBar = MakePicture(0, 0, 1024, 106, 0.9f, "Top.png", nullptr);
  const __KZRECT title_source = Rect(0, 0, kTitleWidth, kTitleHeight);
  locationTitle = MakePicture(0, 0, kTitleWidth, kTitleHeight, 0.9f, "Top2.png", &title_source);
  for (zyvUIComponent* widget : {bottomBar, topBar, locationTitle}) widget->m_bVisible = 1;
  // The bars are drawn over the screen; screens place their own parts where the bars'
  // pictures are see-through (the bean factory's progress bar and counters under the
  // bottom bar, the room's figures' heads under the top bar).
  for (zyvUIComponent* bar : {bottomBar, topBar}) bar->m_bBlend = 1;
  // Empty until the location sets its comment: the locations without one show none.
  commentLine = MakeText(kCommentX, kCommentY, 0, 36, 0.8f, font, kLightText);
  // In the sheet a column belongs to a button and a row to a state. Button 3 stands at x = 344 +
  // 192 = 536 and uses columns 192 to 256, with its normal, hover, pressed and disabled cells one
  // below the other in steps of 64.
  for (int i = 0; i < 10; ++i) {
    const LONG left = 64 * i, right = 64 * i + 64;
    menuButtons[i] = MakeButton(344.0f + 64 * i, 697, 63, 64, 0.8f, "Menu.png", Rect(left, 0, right, 64),
                                Rect(left, 64, right, 128), Rect(left, 128, right, 192), Rect(left, 192, right, 256));
  }
  infoButton = MakeButton(254, 668, 34, 34, 0.9f, "Bottom.png", Rect(0, 20, 34, 54), Rect(34, 20, 68, 54),
                          Rect(34, 20, 68, 54), Rect(0, 20, 34, 54));
  gradeMark = MakePicture(65, 682, 50, 50, 0.8f, "rankmark.png", nullptr);
  gradeMark->m_bVisible = 1;

  const int location = ClientLocation();
  const UserRecord* own = OwnUser();
  nicknameText = MakeText(137, 676, 110, 21, 0.9f, font, 0xC9F7FFFF);
  // At location 3 the nickname stays blank, and so does the money1 amount further down, even when
  // the client has a record.
  if (own != nullptr && location != 3) nicknameText->SetWrappedText(WideString(own->profile.nickname).text, 0);
  const unsigned percent =
      own != nullptr ? LevelPercent(static_cast<unsigned>(own->status), static_cast<unsigned>(own->profileValue)) : 0;
  levelBar = new zyvUIProgress();
  const __KZRECT level_source = Rect(0, 60, 104, 76);
  levelBar->CreateFrame(182, 710, 104, 16, 0.7f, kCommonsArchive, "Bottom.png", &level_source, 1);
  levelBar->SetLength(104);
  // The division is done in float: 45 percent becomes 0.45, where a division of whole numbers
  // would give 0 for every value below 100.
  levelBar->SetValue(percent / 100.0f, 1);
  levelBar->m_bVisible = 1;
  levelText = MakeText(182, 710, 100, 16, 0.7f, font, 0xFF141414);
  SetNumber(levelText, "%d %%", static_cast<int>(percent));
  money3Text = MakeText(33, 741, 68, 20, 0.9f, font, 0xFFBEFE97);
  beansText = MakeText(238, 741, 68, 20, 0.9f, font, 0xFFBEFE97);
  money1Text = MakeText(130, 741, 68, 20, 0.9f, font, 0xFFFFDC00);
  // The amounts are set from the own record as it stands while the frame is being built. Without a
  // client the three fields exist but stay blank.
  if (own != nullptr) {
    // The bar shows the low 32 bits of the 64-bit amounts.
    SetNumber(money3Text, "%d", static_cast<int>(own->money3));
    SetNumber(beansText, "%d", own->beans);
    if (location != 3) SetNumber(money1Text, "%d", static_cast<int>(own->money1));
  }
}

// The comment, title, disabled menu entries and hidden parts of each location.
void BaseModule::ApplyLocation() {
  struct Look {
    int location;
    int opening;
    const char* comment;  // null: unchanged
    LONG titleTop;        // -1: unchanged
    unsigned disabled;    // bit per menu button
    bool hideTitle, hideComment, hideInfo, hideAll;
  };
  const int location = ClientLocation();
  const char* room_comment = RoomComment();
  // 0x38 has bits 3, 4 and 5 set, the entries that lead to the shop, the inventory and the
  // factory. Joined with the tutorial's own 0x5 it makes 0x3D, which disables buttons 0, 2, 3, 4
  // and 5.
  const unsigned tutorial_locks = TutorialLocksShop() ? 0x38u : 0u;
  const Look looks[] = {
      {2, 0, "NewStartCmt", 0, 0x1u, false, false, false, false},
      {3, 0, "NewStartCmt", -1, 0xFFu, false, true, true, false},
      {4, 1, "MultiCmt", 460, 0x3u, false, false, false, false},
      {5, 1, room_comment, 580, 0x2u, true, true, false, false},
      {9, 0, nullptr, -1, 0, false, false, false, true},
      {11, 1, "ShopCmt", 350, 0x8u, false, false, false, false},
      {12, 1, "InventoryCmt", 240, 0x10u, false, false, false, false},
      {13, 1, "TutorialCmt", 700, 0x5u | tutorial_locks, false, false, false, false},
      {14, 1, "FactoryCmt", 120, 0x20u, true, true, false, false},
  };
  // A location's own screen names and explains itself wherever the client is: the
  // tutorial after the first avatar selection or from the lobby is still the tutorial.
  // The menu's buttons stay as the client's location has them.
  const int titled = LocationOfModule(m_dwTypeId) != 0 ? LocationOfModule(m_dwTypeId) : location;
  // The table is walked twice with different keys: here by the screen's own location for title and
  // comment, below by the client's location for the transition, the menu and the hidden parts. A
  // tutorial screen opened while the client is at 4 gets title row 700 and TutorialCmt from row
  // 13, yet the menu bits 0x3 from row 4.
  for (const Look& look : looks) {
    if (look.location != titled) continue;
    if (look.titleTop >= 0)
      locationTitle->SetTextureRect(Rect(0, look.titleTop, kTitleWidth, look.titleTop + kTitleHeight));
    if (look.comment != nullptr && texts != nullptr)
      commentLine->SetWrappedText(texts->GetText("Commons", look.comment).text, 0);
    if (look.hideTitle) Show(locationTitle, 0);
    if (look.hideComment) Show(commentLine, 0);
  }
  for (const Look& look : looks) {
    if (look.location != location) continue;
    if (look.opening && transition != nullptr) transition->Start(1, 1);
    // Bit i stands for menu button i. Location 3 has 0xFF, which covers buttons 0 to 7 and leaves
    // 8 and 9, the options and the quit dialog, in use.
    for (int i = 0; i < 10; ++i)
      if (look.disabled & (1u << i)) menuButtons[i]->SetState(kButtonDisabled);
    if (look.hideInfo) Show(infoButton, 0);
    // Each part is hidden through its own flag, which also keeps the hidden buttons from being
    // offered any input. The dialogs, the options panel and the cursor are not in the list and
    // still work.
    if (look.hideAll) {
      for (zyvUIComponent* widget :
           {bottomBar, topBar, locationTitle, commentLine, static_cast<zyvUIComponent*>(infoButton), gradeMark,
            nicknameText, static_cast<zyvUIComponent*>(levelBar), levelText, money3Text, beansText, money1Text})
        Show(widget, 0);
      for (zyvUICButton* button : menuButtons) Show(button, 0);
    }
    return;
  }
}

int BaseModule::OpenMessenger() {
  // The old window goes first, so a second call replaces it instead of losing its reference. It
  // also makes the result honest: the pointer is null unless the maker has just delivered a
  // window.
  CloseMessenger();
  if (g_pfnMakeMessenger != nullptr) messenger = g_pfnMakeMessenger();
  return messenger != nullptr ? 1 : 0;
}

// The screen holds the window's one reference: its release closes the window.
void BaseModule::CloseMessenger() {
  if (messenger == nullptr) return;
  messenger->Release();
  // Cleared so that the next open or close does not release the same reference twice.
  messenger = nullptr;
}

int BaseModule::Update() {
  // This is checked on every update, so for as long as the flag stays 1 a hideBars set by the
  // screen does not last beyond the next update.
  if (ResultFlag() == 1) {
    if (app != nullptr) app->ClearRoomLeft();
    hideBars = 0;
  }
  const float elapsed = app != nullptr ? app->Elapsed() : 0;
  if (messenger != nullptr) messenger->OnUpdate(elapsed);
  OnUpdate(elapsed);
  return 1;
}

void BaseModule::ScrollComment(float elapsed) {
  if (commentLine == nullptr) return;
  if (commentLine->m_fWidth >= kCommentLane) {
    commentLine->SetSize(0, commentLine->m_fHeight);
    commentLine->SetPosition(kCommentX, kCommentY);
  } else if (commentLine->m_bVisible) {
    // The left edge moves by as much as the width grows, which keeps the right end at 1018: after
    // two seconds the width is 200 and x is 818. The cap ends the run at width 668 and x = 350,
    // and the following call starts again from width 0.
    const float width = std::min(commentLine->m_fWidth + elapsed * kCommentSpeed, kCommentLane);
    commentLine->SetSize(width, commentLine->m_fHeight);
    commentLine->SetPosition(kCommentX - width, commentLine->m_fY);
  }
}

int BaseModule::Render() {
  const float elapsed = app != nullptr ? app->Elapsed() : 0;
  // A frame that took a second or longer is left out, so the comment does not jump after a stall.
  // The countdown of the screen switch follows the same rule.
  if (elapsed < 1 && !embedded) ScrollComment(elapsed);
  // Later drawing covers earlier: the screen, then the messenger window, then what the screen puts
  // over that window, and the frame on top with depth buffering turned off.
  OnRender(elapsed);
  if (messenger != nullptr) messenger->Render();
  OnRenderOverMessenger(elapsed);
  VYRTurnZBuffer(0);
  if (bottomBar == nullptr) return 1;
  // An embedded screen draws only its popups. Bars, cursor and transition are left out, and since
  // the switch is counted down in RenderFrame, an embedded screen never changes the module from
  // here.
  if (embedded) {
    RenderPopups(elapsed);
    VYRTurnZBuffer(1);
  } else {
    RenderFrame(elapsed);
  }
  return 1;
}

void BaseModule::RenderFrame(float elapsed) {
  // This holds back only the bars and what stands on them. Popups, cursor and transition are drawn
  // regardless, and a pending switch goes on counting.
  if (!(app != nullptr && app->RoomLeft()) && !hideBars) {
    for (zyvUIComponent* widget : {bottomBar, topBar, commentLine}) Draw(widget, elapsed);
    VYRTurnZBuffer(1);
    Draw(locationTitle, elapsed);
    VYRTurnZBuffer(0);
    for (zyvUICButton* button : menuButtons) Draw(button, elapsed);
    for (zyvUIComponent* widget :
         {static_cast<zyvUIComponent*>(infoButton), gradeMark, nicknameText, static_cast<zyvUIComponent*>(levelBar),
          levelText, money3Text, beansText, money1Text})
      Draw(widget, elapsed);
  }
  if (transition != nullptr) transition->Update(elapsed);
  RenderPopups(elapsed);
  // The cursor comes after the popups, so it stays above an open dialog, and before the
  // transition, which is drawn over everything.
  Draw(cursor, elapsed);
  VYRTurnZBuffer(1);
  VYRTurnZBuffer(0);
  if (transition != nullptr) transition->Render(elapsed);
  VYRTurnZBuffer(1);
  // Kept as the last step because it may make the host change the module. Once that has succeeded
  // no member of this screen is used on the way out of Render.
  if (elapsed < 1) AdvanceSwitch(elapsed);
}

void BaseModule::RenderPopups(float elapsed) {
  for (zyvUIComponent* widget :
       {&optionsPanel, static_cast<zyvUIComponent*>(optionsClose), &musicMuteMark, &effectMuteMark,
        static_cast<zyvUIComponent*>(musicToggle), static_cast<zyvUIComponent*>(effectToggle),
        static_cast<zyvUIComponent*>(musicScroll), static_cast<zyvUIComponent*>(effectScroll)})
    Draw(widget, elapsed);
  // A dialog part needs both this flag and its own visible flag to appear. The dialogs are drawn
  // after the options panel, so a notice that arrives while the panel is open lies on top of it.
  if (dialogOpen) {
    for (zyvUIComponent* widget :
         {quitPanel, messagePanel, static_cast<zyvUIComponent*>(quitButton), static_cast<zyvUIComponent*>(okButton),
          static_cast<zyvUIComponent*>(cancelButton), messageText})
      Draw(widget, elapsed);
  }
}

void BaseModule::AdvanceSwitch(float elapsed) {
  if (switchArmed != 1) return;
  switchTimer += elapsed;
  // The delay has to be exceeded, not just reached: with frames of 0.25 s the second one brings
  // the timer to 0.5 and still waits, and the third one switches.
  if (switchTimer <= kSwitchDelay || !switchPending) return;
  // Cleared before the request, so one location event leads to one attempt. The armed flag stays
  // set and input stays shut out until the attempt fails or another screen takes over.
  switchPending = 0;
  // The location is read now and not when the event came in, so the switch goes to where the
  // client is at the end of the delay.
  const int id = ModuleForLocation(ClientLocation());
  if (id == 0 || app == nullptr) return;  // no screen for it: wait for the server's next location
  if (app->ChangeModule(id, 1)) return;
  // The next screen could not be made: stay here, usable, with the panels open again.
  switchArmed = 0;
  if (transition != nullptr) transition->Start(1, 1);
}

int BaseModule::OnNetEvent(int code) {
  // An event the frame takes does not reach the messenger window, which sees only what is left
  // over.
  if (OnFrameNetEvent(code)) return 1;
  return messenger != nullptr ? messenger->OnNetEvent(code) : 0;
}

int BaseModule::OnFrameNetEvent(int code) {
  if (Client() == nullptr) return 0;
  if (code == kEventChat) {
    const unsigned kind = static_cast<unsigned>(ChatKind());
    // Kinds 0, 1, 2, 4 and 5 are passed on; 3 and everything from 6 up opens a notice. The
    // unsigned conversion puts negative kinds in the second group: -1 becomes 4294967295.
    if (kind != 3 && kind < 6) return 0;
    // A notice keeps the command of a message window it replaces; otherwise it confirms
    // nothing (a stale command, such as a cancelled quit, must not run).
    const int command = Visible(messagePanel) ? messageCommand : 0;
    ShowMessage(ChatText(), 1, command);
    return 1;
  }
  if (code == kEventLocation) {
    const int location = ClientLocation();
    // These three are consumed without leaving the screen. Any other location arms the switch,
    // even one that has no module.
    if (location == 6 || location == 9 || location == 10) return 1;
    switchArmed = 1;
    switchPending = 1;
    if (transition != nullptr) transition->Start(1, 0);
    // Another location event during the delay starts the count from zero again instead of queueing
    // a second switch.
    switchTimer = 0;
    return 1;
  }
  return 0;
}

// Type 0 asks a question with two buttons, type 1 shows a notice with one in the middle; any other
// type leaves the ok and cancel buttons as they stood. The command is kept until the ok button or
// Enter passes it to OnCommand. Before the dialogs exist the call does nothing and the open flag
// stays as it was.
void BaseModule::ShowMessage(const WCHAR* text, int type, int command_id) {
  if (messagePanel == nullptr) return;
  // The message takes over the command, so an open quit dialog could no longer quit.
  Show(quitPanel, 0);
  Show(quitButton, 0);
  messagePanel->m_bVisible = 1;
  if (messageText != nullptr) {
    messageText->SetWrappedText(text, 1);
    messageText->m_bVisible = 1;
  }
  // Both answers are reset so that a press left from an earlier message is not taken for an answer
  // to this one.
  okPressed = 0;
  cancelPressed = 0;
  messagePanel->SetTextureRect(Rect(0, 0, 350, 200));
  if (type == 0) {
    messagePanel->SetTextureRect(Rect(0, 400, 350, 600));
    PlaceAt(okButton, messagePanel, 54, 140);
    PlaceAt(cancelButton, messagePanel, 183, 140);
    Show(okButton, 1);
    Show(cancelButton, 1);
  } else if (type == 1) {
    PlaceAt(okButton, messagePanel, 118, 140);
    Show(okButton, 1);
    // The second button may still stand from a two-button message or the quit dialog.
    Show(cancelButton, 0);
  }
  messageCommand = command_id;
  dialogOpen = 1;
}

// Opening the dialog quits nothing. It stores the quit command, and releasing the quit button
// sends that command to OnCommand by the same path as the ok button of a message. The cancel
// button is borrowed from the message window, so it has to be moved here each time.
void BaseModule::ShowQuitDialog() {
  Show(quitPanel, 1);
  PlaceAt(quitButton, quitPanel, 54, 141);
  PlaceAt(cancelButton, quitPanel, 184, 141);
  Show(quitButton, 1);
  Show(cancelButton, 1);
  dialogOpen = 1;
  messageCommand = kQuitCommand;
}

void BaseModule::QuitGame() {
  // The server is told before the window is closed; without a client only the closing remains.
  if (Client() != nullptr) Client()->Room().SendQuit();
  VYRClose();
}

// The stored command is left alone on purpose of the callers' order: they hide the dialog first
// and pass the command to OnCommand afterwards.
void BaseModule::HideMessage() {
  for (zyvUIComponent* widget : {quitPanel, static_cast<zyvUIComponent*>(quitButton), messagePanel, messageText,
                                 static_cast<zyvUIComponent*>(okButton), static_cast<zyvUIComponent*>(cancelButton)})
    Show(widget, 0);
  dialogOpen = 0;
}

void BaseModule::OpenOptions() {
  dialogOpen = 1;
  for (zyvUIComponent* widget : {&optionsPanel, static_cast<zyvUIComponent*>(optionsClose),
                                 static_cast<zyvUIComponent*>(musicToggle), static_cast<zyvUIComponent*>(effectToggle),
                                 static_cast<zyvUIComponent*>(musicScroll), static_cast<zyvUIComponent*>(effectScroll)})
    Show(widget, 1);
  // The marks are taken from the options record at each opening, so they show the current state
  // even if it changed while the panel was shut. Without a record both stay hidden.
  musicMuteMark.m_bVisible = g_pOptions != nullptr && g_pOptions->m_bMusicMute;
  effectMuteMark.m_bVisible = g_pOptions != nullptr && g_pOptions->m_bEffectMute;
}

// Closing does not save; the handler of the close button does that first. Create uses this too,
// merely to hide the newly made controls.
void BaseModule::CloseOptions() {
  for (zyvUIComponent* widget :
       {&optionsPanel, static_cast<zyvUIComponent*>(optionsClose), &musicMuteMark, &effectMuteMark,
        static_cast<zyvUIComponent*>(musicToggle), static_cast<zyvUIComponent*>(effectToggle),
        static_cast<zyvUIComponent*>(musicScroll), static_cast<zyvUIComponent*>(effectScroll)})
    Show(widget, 0);
  dialogOpen = 0;
}

void BaseModule::SetVolume(zyvUICScroll* scroll, bool music) {
  if (g_pOptions == nullptr) return;
  (music ? g_pOptions->m_fMusicVolume : g_pOptions->m_fEffectVolume) = scroll->m_nPos * 0.01f;
  // The new volume is heard at once but not yet written to the options file, because this runs for
  // every step of a drag. The handlers save when the thumb is released.
  ApplyVolumes();
}

int BaseModule::OnEvent(VYREVENT* event) {
  if (OnFrameEvent(event)) return 1;
  if (messenger != nullptr && messenger->OnEvent(event)) return 1;
  return OnScreenEvent(*event);
}

int BaseModule::OnScreenEvent(const VYREVENT& event) {
  switch (event.code) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      return OnPointerEvent(event.code, static_cast<float>(event.a), static_cast<float>(event.b));
    default:
      return OnOtherEvent(event);
  }
}

int BaseModule::OnPointerEvent(int code, float x, float y) {
  // With a dialog open there are three outcomes: the screen gets the pointer as usual, the event
  // is swallowed and reported as taken, or it is reported as not taken. In the last two cases the
  // screen's own handlers do not run.
  if (dialogOpen && dialogPointer != kDialogPassesPointer) return dialogPointer == kDialogTakesPointer ? 1 : 0;
  if (code == WM_MOUSEMOVE) return OnMove(x, y);
  return code == WM_LBUTTONDOWN ? OnPress(x, y) : OnRelease(x, y);
}

int BaseModule::OnFrameEvent(VYREVENT* event) {
  // While a switch is armed every event is reported as taken, so nothing new can be started on a
  // screen that is about to go. The cursor does not follow the mouse during that time either.
  if (switchArmed == 1) return 1;
  const float x = static_cast<float>(event->a), y = static_cast<float>(event->b);
  switch (event->code) {
    case WM_KEYDOWN:
      // Enter answers the message window only. With just the quit dialog open the key is reported
      // as not taken and goes on to the messenger and the screen.
      if (EventKey(*event) == 13 && Visible(messagePanel)) {
        okPressed = 1;  // Enter is the first button's answer
        HideMessage();
        OnCommand(messageCommand, 1);
        return 1;
      }
      return 0;
    case WM_MOUSEMOVE:
      return OnMouseMoveEvent(x, y);
    case WM_LBUTTONDOWN:
      return OnButtonDownEvent(x, y);
    case WM_LBUTTONUP:
      return OnButtonUpEvent(x, y);
    default:
      return 0;
  }
}

// Offers a press to the dialogs, then (unless the message window holds the input) the
// options panel; 1 when a control took it or the message window stopped it.
int BaseModule::OfferPress(float x, float y) {
  for (zyvUIComponent* widget : {static_cast<zyvUIComponent*>(quitButton), static_cast<zyvUIComponent*>(okButton),
                                 static_cast<zyvUIComponent*>(cancelButton)})
    if (Visible(widget) && widget->OnLButtonDown(x, y)) return 1;
  // The dialog buttons come before this check, so they still work while the message window blocks
  // everything beneath it. The quit dialog does not block in this way: presses beside its buttons
  // still reach the options panel and the menu.
  if (Visible(messagePanel)) return 1;
  for (zyvUIComponent* widget : {static_cast<zyvUIComponent*>(optionsClose), static_cast<zyvUIComponent*>(musicToggle),
                                 static_cast<zyvUIComponent*>(effectToggle), &musicMuteMark, &effectMuteMark,
                                 static_cast<zyvUIComponent*>(musicScroll), static_cast<zyvUIComponent*>(effectScroll)})
    if (Visible(widget) && widget->OnLButtonDown(x, y)) return 1;
  return 0;
}

// The menu buttons and the own-information button each see the event (hover states).
int BaseModule::OfferMenu(PointerHandler handler, float x, float y) {
  int taken = 0;
  for (zyvUICButton* button : menuButtons)
    if (Visible(button)) taken |= (button->*handler)(x, y);
  if (Visible(infoButton)) taken |= (infoButton->*handler)(x, y);
  return taken;
}

int BaseModule::OnMouseMoveEvent(float x, float y) {
  // Done before the modal check below can return, so the cursor also follows the pointer over a
  // message window.
  if (cursor != nullptr) cursor->SetPosition(x, y - 15);
  int taken = OfferMove({quitButton, okButton, cancelButton}, x, y);
  if (Visible(messagePanel)) return 1;  // the message window is modal
  taken |= OfferMove({optionsClose, musicToggle, effectToggle, &musicMuteMark, &effectMuteMark}, x, y);
  // A dragged thumb follows the pointer wherever it goes, over the mute toggles too.
  zyvUICScroll* bars[2] = {musicScroll, effectScroll};
  for (int i = 0; i < 2; ++i) {
    if (!Visible(bars[i]) || !bars[i]->OnMouseMove(x, y)) continue;
    // The volume follows the thumb during the drag, one step per move.
    SetVolume(bars[i], i == 0);
    taken = 1;
  }
  // The menu is offered the move even when a control above has already taken it; a short-circuit
  // here would leave a button highlighted after the pointer had gone.
  return OfferMenu(&zyvUIComponent::OnMouseMove, x, y) | taken;
}

int BaseModule::OnButtonDownEvent(float x, float y) {
  // The cursor shows its second cell while the button is down, and the release handler puts the
  // first one back. The click sound below is played for every press that gets here, whether or not
  // a control is hit.
  if (cursor != nullptr) cursor->SetTextureRect(Rect(60, 0, 98, 48));
  if (g_pSoundManager != nullptr) {
    const __KZVECTOR origin{};
    g_pSoundManager->Play(kClickSound, &origin, &origin, 0);
  }
  if (OfferPress(x, y)) return 1;
  return OfferMenu(&zyvUIComponent::OnLButtonDown, x, y);
}

int BaseModule::OnButtonUpEvent(float x, float y) {
  if (cursor != nullptr) cursor->SetTextureRect(Rect(0, 0, 38, 48));
  if (OfferUp(quitButton, x, y) || OfferUp(okButton, x, y)) {
    okPressed = 1;
    // The dialog is hidden before the command runs. In the other order, a command that opens a new
    // message would have that message closed again straight away.
    HideMessage();
    OnCommand(messageCommand, 1);
    return 1;
  }
  if (OfferUp(cancelButton, x, y)) {
    // Cancelling runs no command; the flag is the only trace of the answer.
    cancelPressed = 1;
    HideMessage();
    return 1;
  }
  if (Visible(messagePanel)) return 1;
  if (OfferUp(optionsClose, x, y)) {
    SaveOptions();
    ApplyVolumes();
    CloseOptions();
    return 1;
  }
  zyvUICButton* toggles[2] = {musicToggle, effectToggle};
  zyvUIComponent* marks[2] = {&musicMuteMark, &effectMuteMark};
  for (int i = 0; i < 2; ++i) {
    if (!OfferUp(toggles[i], x, y)) continue;
    if (g_pOptions != nullptr) {
      // A reference into the options record, so the flip changes the stored setting itself; the
      // mark then copies the new value. Without a record nothing flips, but the release still
      // counts as taken.
      INT& mute = i == 0 ? g_pOptions->m_bMusicMute : g_pOptions->m_bEffectMute;
      mute = !mute;
      marks[i]->m_bVisible = mute;
    }
    SaveOptions();
    ApplyVolumes();
    return 1;
  }
  if (OfferUp(musicScroll, x, y)) {
    SetVolume(musicScroll, true);
    // The end of a drag is the point where the volume is written to the options file.
    SaveOptions();
    return 1;
  }
  if (OfferUp(effectScroll, x, y)) {
    SetVolume(effectScroll, false);
    SaveOptions();
    return 1;
  }
  for (int i = 0; i < 10; ++i)
    if (OfferUp(menuButtons[i], x, y)) return OnMenuClick(i);
  if (OfferUp(infoButton, x, y)) {
    // The player's own information is requested like that of any other user, by nickname.
    if (Client() != nullptr) Client()->Messenger().SendFindUser(Client()->Session().ownRecord.user.profile.nickname);
    return 1;
  }
  return 0;
}

int BaseModule::OnMenuClick(int index) {
  // Buttons 7, 8 and 9 are handled ahead of the client check because they act on this side. The
  // others send a request and need the client.
  if (index == 8) {
    OpenOptions();
    return 1;
  }
  if (index == 9) {
    ShowQuitDialog();
    return 1;
  }
  if (index == 7) {
    RequestMessenger();
    if (app != nullptr) app->FocusEditWindow();
    return 1;
  }
  GameClient* client = Client();
  // Without a client the click is still reported as taken, so it does not fall through to the
  // screen behind the menu.
  if (client == nullptr) return 1;
  const bool in_room = client->Session().clientLocation == 5;
  switch (index) {
    case 0:
    case 1:
      // In a room (location 5) these two buttons leave it; anywhere else they ask for the room
      // list. Button 1 is disabled at location 5, which leaves button 0 as the way out.
      if (in_room)
        client->Room().SendReturn();
      else
        client->Lobby().RequestRoomList();
      break;
    case 2:
      client->Lobby().SendMsg8150();
      break;
    case 3:
      client->Lobby().SendMsg8126();
      break;
    case 4:
      client->Lobby().SendMsg8133(in_room ? 1 : 0);
      break;
    case 5:
      client->Factory().SendFactoryMsg9403();
      break;
    case 6:
      client->Messenger().RequestFriendList();
      break;
    default:
      break;
  }
  return 1;
}

int BaseModule::Close() {
  // The screen lets go of its own parts first, while the common ones it may refer to still exist.
  OnUnload();
  CloseMessenger();
  UIDestroy(&transition);
  for (zyvUIComponent* widget : ownedWidgets) {
    widget->Release();
    delete widget;
  }
  // Emptied because the deleted pointers would otherwise be released again by the next Close,
  // which the destructor calls.
  ownedWidgets.clear();
  UIDestroy(&quitPanel);
  UIDestroy(&messagePanel);
  UIDestroy(&quitButton);
  UIDestroy(&okButton);
  UIDestroy(&cancelButton);
  UIDestroy(&messageText);
  UIDestroy(&cursor);
  delete texts;
  texts = nullptr;
  // These three are members held by value, so they are released but not deleted, unlike the
  // widgets made with new.
  optionsPanel.Release();
  musicMuteMark.Release();
  effectMuteMark.Release();
  UIDestroy(&optionsClose);
  UIDestroy(&musicToggle);
  UIDestroy(&effectToggle);
  UIDestroy(&musicScroll);
  UIDestroy(&effectScroll);
  for (zyvUIComponent** widget : {&bottomBar, &topBar, &locationTitle, &commentLine, &gradeMark, &nicknameText,
                                  &levelText, &money3Text, &beansText, &money1Text})
    UIDestroy(widget);
  // The loop takes each array slot by reference, so UIDestroy is given the address of the slot and
  // not that of a copy.
  for (zyvUICButton*& button : menuButtons) UIDestroy(&button);
  UIDestroy(&infoButton);
  UIDestroy(&levelBar);
  return 1;
}
