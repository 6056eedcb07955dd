// The game: builds every process-wide service at start, drives the protocol client and
// the current screen every frame, handles focus, screenshots and the accessibility
// keys, and tears everything down in order at close.
#pragma once

#include <string>
#include <vector>

#include "net/matchrecords.h"
#include "shell/application.h"
#include "shell/fontresource.h"
#include "shell/module.h"
#include "shell/photopartflags.h"
#include "shell/widestring.h"

class zyvUIComponent;
class zyvUIProgress;
class TextTable;
struct LoginServerSettings;

extern PhotoPartFlags* g_pPhotoPartFlags;
extern TextTable* g_pTooltipTexts;
// The hidden edit control's own procedure, which EditWndProc passes messages on to.
extern WNDPROC g_pfnEditWndProc;

// The three accessibility records as the user had them at start; written back on
// every event while the game has the focus.
struct AccessibilitySettings {
  STICKYKEYS sticky;
  TOGGLEKEYS toggle;
  FILTERKEYS filter;
};
extern AccessibilitySettings g_SavedAccessibility;
// Reads the user's three records into g_SavedAccessibility.
void SaveAccessibilitySettings();

// The file name of a screenshot taken at `when` into `folder` (which ends with '\').
std::string ScreenshotFileName(const std::string& folder, int year, int month, int day, int hour, int minute,
                               int second);

LRESULT EditWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// The game's hidden edit control, a child of the engine's window handled by EditWndProc,
// which every screen's text line mirrors; the keyboard stays with the engine's window.
// Null when the control cannot be made.
HWND CreateGameEditWindow();

class GameApplication : public Application {
 public:
  GameApplication();
  ~GameApplication() override;
  int OnCreate() override;
  void OnClose() override;
  int OnRenderFrame(double time, float elapsed) override;
  int OnRenderDevice(double time, float elapsed) override;
  int OnEvent(VYREVENT event) override;
  const StartConfig* GetConfig() override;

  // 1 when the module was made and becomes current at the next frame; 0 for an id
  // without a screen or a screen that failed to build.
  int ChangeModule(int id, int delete_old);
  void DrawLoadingScreen();
  void TakeScreenshot();
  // 0 switches the accessibility shortcuts off (a feature the user has on stays as it
  // is); 1 writes the user's saved settings back.
  void SetAccessibilityKeys(int flag);
  // Cuts `text` at the width in pixels in face font `font_index`; 1 when it was cut
  // (the cut-off end goes to `rest`).
  int SplitTextAtWidth(WideString& text, int font_index, int width, WideString& rest);
  // The progress the loading bar shows for the current module, in [0, 1].
  float LoadingProgress() const;

  static GameApplication* GetGame() { return static_cast<GameApplication*>(GetInstance()); }

  ModuleManager* moduleManager;
  zyvUIComponent* loadingBackground;
  zyvUIProgress* loadingBar;
  INT deactivated;
  INT editCreated;
  FontResource* mainFont;
  FontResource* font16;
  FontResource* font12Bold;
  std::vector<FontResource*> faceFonts;
  std::vector<FontResource*> faceFontsBold;
  FontResource* font10Light;
  FontResource* font12BoldB;
  FontResource* font11Bold;
  FontResource* font12BoldC;
  INT loadingPrepared;
  INT loadingStepCount;
  INT matchLoading;
  INT currentModuleId;
  INT refocusIme;
  HWND editWindow;

 private:
  int SwitchModule();
  // Trims the heap; `screenStarts` when a screen's first seconds follow, to be trimmed again.
  void TrimHeap(bool screenStarts);
  void TrimHeapAsTheScreenRuns();
  int ApplyLoginServerFromEnvironment(LoginServerSettings* settings);
  void CreateEditWindow();
  void DestroyEditWindow();
  void CreateFonts();
  void ReleaseFonts();
  void CreateLoadingScreen();
  void ChooseLoadingPictures();
  void MakeFirstModule();
  void ShowStartColour();
  void WriteBackAccessibility();
  Module* Current() const { return moduleManager != nullptr ? moduleManager->current : nullptr; }

  // Whether the current module still loaded step by step at the last frame's switch.
  bool stepLoadRunning = false;
  // The seconds of the game's clock since the heap was last trimmed.
  float secondsSinceTrim = 0.0f;
  // Whether the screen's first seconds since a switch's or a load's trim are still running.
  bool settleTrimDue = false;
};
