// The module every screen with 2D UI derives from: the shared frame (bars, menu,
// numbers), the game cursor, the message window, the quit dialog, the options panel,
// the screen transition, the delayed switch on a server location change, and the
// routing of input to all of these before the screen sees it. The frame shows the
// protocol client's records (the location, the player's own record, notices) and its
// menu sends through the client.
#pragma once

#include <vector>

#include "shell/fontresource.h"
#include "shell/module.h"
#include "shell/textentry.h"
#include "shell/uicbutton.h"
#include "shell/uicomponent.h"
#include "shell/uicscroll.h"
#include "shell/uiprogress.h"

class SceneTransition;
class TextTable;
class WideString;
struct PhotoPartFlags;

// What the screens need of the application: fonts, the frame's time, screen changes,
// the hidden edit window and the match loader's word to it. The program implements it
// and registers it at start-up; the protocol client the screens reach directly.
class ScreenHost {
 public:
  virtual ~ScreenHost() = default;
  virtual FontResource* MainFont() = 0;
  virtual float Elapsed() = 0;
  // 1 when the screen was made (it becomes current at the next frame).
  virtual int ChangeModule(int id, int delete_old) = 0;
  // Empties the hidden edit window and gives it the focus (the messenger's input).
  virtual void FocusEditWindow() = 0;
  // The program's room-left flag: while set the frame's bars stay hidden; the frame
  // clears it once the result has been seen.
  virtual int RoomLeft() = 0;
  virtual void ClearRoomLeft() = 0;

  // What the menu screens use besides. A host that has none of it (a test's frame)
  // answers null, 0 or "not cut".
  // Entry `index` of the regular-weight private-face fonts (0 the default, 1 to 4 the
  // font items) and of the weight-600 list the speech bubbles use; null outside a list.
  virtual FontResource* FaceFont(int /*index*/) { return nullptr; }
  virtual FontResource* BubbleFont(int /*index*/) { return nullptr; }
  // The Verdana weight-600 font of height 11, 12 or 13 pixels; null for other heights.
  virtual FontResource* VerdanaFont(int /*height*/) { return nullptr; }
  // The hidden edit window whose text the screens' text fields mirror.
  virtual HWND EditWindow() { return nullptr; }
  // Cuts `text` at `width` pixels in face font `font_index`; 1 when it was cut, the cut-off
  // end going to `rest`.
  virtual int SplitTextAtWidth(WideString& /*text*/, int /*font_index*/, int /*width*/, WideString& /*rest*/) {
    return 0;
  }
  // The shared text table with the section "ToolTip".
  virtual TextTable* TooltipTexts() { return nullptr; }
  virtual PhotoPartFlags* PhotoParts() { return nullptr; }

  // The match loader's word to the application: the step it is on, and the loading
  // flag (while set, the application skips the screenshot key and its own event work).
  virtual void SetLoadStep(int /*step*/) {}
  virtual void SetMatchLoading(int /*loading*/) {}
};

void SetScreenHost(ScreenHost* host);
ScreenHost* GetScreenHost();

class BaseModule;

// The messenger window a screen carries is the front-end's, which the base cannot name:
// the program registers its maker at start-up. The maker returns a created window that
// draws only its own content and pop-ups, or null when it cannot be made.
typedef BaseModule* (*MessengerMaker)();
// Null withdraws the maker; screens made after that run without a messenger.
void SetMessengerMaker(MessengerMaker maker);
MessengerMaker GetMessengerMaker();

// The screen a server location opens (0: none).
int ModuleForLocation(int location);

const int kQuitCommand = 10000;
const int kEventChat = 8034;
const int kEventLocation = 8053;

class BaseModule : public Module {
 public:
  BaseModule();
  BaseModule(DWORD id, const char* name);
  ~BaseModule() override;

  int Create() override;
  int Close() override;
  int Update() override;
  int Render() override;
  int OnEvent(VYREVENT* event) override;
  int OnNetEvent(int code) override;
  void ShowMessage(const WCHAR* text, int type, int command_id) override;
  virtual void OnLoad() {}
  virtual void OnUnload() {}
  virtual void OnUpdate(float /*elapsed*/) {}
  virtual void OnRender(float /*elapsed*/) {}
  virtual void OnCommand(int /*command_id*/, int /*flag*/) {}
  // What a screen draws over its messenger window (the shop's tooltips).
  virtual void OnRenderOverMessenger(float /*elapsed*/) {}

  // The screen's own input: what the common frame and the messenger window left of an
  // event. OnScreenEvent hands the three pointer events to OnMove, OnPress and OnRelease
  // by kind (unless an open dialog stops them, see dialogPointer) and every other event
  // (keys, double clicks) whole to OnOtherEvent; each answers 1 when the screen took it.
  // A screen that looks at every event before its kind overrides OnScreenEvent and
  // calls the base.
  virtual int OnScreenEvent(const VYREVENT& event);
  virtual int OnMove(float /*x*/, float /*y*/) { return 0; }
  virtual int OnPress(float /*x*/, float /*y*/) { return 0; }
  virtual int OnRelease(float /*x*/, float /*y*/) { return 0; }
  virtual int OnOtherEvent(const VYREVENT& /*event*/) { return 0; }
  // What the pointer events do while the frame's dialog is open (dialogOpen): reach the
  // screen, or stop before it, counted as taken or as not taken.
  enum DialogPointer { kDialogPassesPointer, kDialogTakesPointer, kDialogDropsPointer };

  // Called by a screen's OnLoad when it cannot make what it needs (its messenger
  // window): Create then fails, and the screen's factory releases the screen.
  void FailLoad() { loadFailed = 1; }
  // Makes the screen's messenger window with the registered maker (a screen's OnLoad
  // asks for it); 1 when the screen has one. From then on the window sees the frame's
  // update before the screen, draws after the screen's own OnRender, hears the events the
  // common layer leaves, and is closed with the screen.
  int OpenMessenger();

  void ShowQuitDialog();
  // What the quit dialog's confirmation does: tells the server the player quits and
  // closes the engine, which ends the program.
  void QuitGame();
  void HideMessage();
  void OpenOptions();
  void CloseOptions();
  void CreateOptionsPanel();
  // The delayed switch's timer step; makes the next screen once it is due.
  void AdvanceSwitch(float elapsed);

  ScreenHost* app = nullptr;
  FontResource* font = nullptr;
  INT okPressed = 0;
  INT cancelPressed = 0;
  // The screen's own controls, addressed by index; released by Close.
  std::vector<zyvUIComponent*> ownedWidgets;
  // The messenger window the screen carries (OpenMessenger); null without one.
  BaseModule* messenger = nullptr;
  zyvUIComponent* messagePanel = nullptr;
  zyvUICButton* okButton = nullptr;
  zyvUICButton* cancelButton = nullptr;
  zyvUIComponent* messageText = nullptr;
  zyvUIComponent* cursor = nullptr;
  SceneTransition* transition = nullptr;
  zyvUIComponent* quitPanel = nullptr;
  zyvUICButton* quitButton = nullptr;
  INT dialogOpen = 0;
  DialogPointer dialogPointer = kDialogPassesPointer;
  INT messageCommand = 0;
  TextTable* texts = nullptr;
  zyvUIComponent optionsPanel;
  zyvUICButton* musicToggle = nullptr;
  zyvUICButton* effectToggle = nullptr;
  zyvUIComponent musicMuteMark;
  zyvUIComponent effectMuteMark;
  zyvUICButton* optionsClose = nullptr;
  zyvUICScroll* musicScroll = nullptr;
  zyvUICScroll* effectScroll = nullptr;
  zyvUIComponent* bottomBar = nullptr;
  zyvUIComponent* topBar = nullptr;
  zyvUIComponent* locationTitle = nullptr;
  zyvUIComponent* commentLine = nullptr;
  zyvUICButton* menuButtons[10] = {};
  zyvUICButton* infoButton = nullptr;
  zyvUIComponent* gradeMark = nullptr;
  zyvUIComponent* nicknameText = nullptr;
  zyvUIProgress* levelBar = nullptr;
  zyvUIComponent* levelText = nullptr;
  zyvUIComponent* money3Text = nullptr;
  zyvUIComponent* beansText = nullptr;
  zyvUIComponent* money1Text = nullptr;
  INT switchArmed = 0;
  float switchTimer = 0;
  INT switchPending = 0;
  INT hideBars = 0;
  INT loadFailed = 0;
  // Set on a module drawn inside a host screen (the messenger window): it draws its own
  // content and pop-ups only; the host draws the bars and the transition and runs the
  // switch.
  INT embedded = 0;
  // Kept for the screens: a clock only the screen advances, and the blink of a text
  // entry's caret.
  float screenClock = 0;
  CaretBlink caret;

 private:
  void CloseMessenger();
  int OnFrameEvent(VYREVENT* event);
  int OnPointerEvent(int code, float x, float y);
  int OnFrameNetEvent(int code);
  void CreateDialogs(const __KZRECT& client);
  void CreateFrame();
  void ApplyLocation();
  void ScrollComment(float elapsed);
  void RenderFrame(float elapsed);
  // The options panel and, while one is open, the quit dialog or the message box.
  void RenderPopups(float elapsed);
  typedef int (zyvUIComponent::*PointerHandler)(float x, float y);
  int OfferPress(float x, float y);
  int OfferMenu(PointerHandler handler, float x, float y);
  int OnMouseMoveEvent(float x, float y);
  int OnButtonDownEvent(float x, float y);
  int OnButtonUpEvent(float x, float y);
  int OnMenuClick(int index);
  void SetVolume(zyvUICScroll* scroll, bool music);
};
