// The start-up splash (module 1, "INTROBI"): a white screen while the protocol client
// logs in, with a small notice pop-up for what the client has to tell; once the game
// server accepted the login, the logo sequence, then the wait for the server's location
// answer, which leads to the avatar selection (location 3) or, after the messenger
// login, to the intro (location 2). A plain module: no common bars, options or message
// box.
#pragma once

#include "shell/module.h"
#include "shell/uicbutton.h"
#include "shell/uicomponent.h"

class SplashScene : public Module {
 public:
  // The logo's stages: the wait before it, the fade in, shown, the fade out, and the
  // wait for the location.
  enum Stage { kWaitBeforeLogo = 0, kFadeIn = 1, kLogoShown = 2, kFadeOut = 3, kAwaitLocation = 4 };

  SplashScene();
  ~SplashScene() override;

  int Create() override;
  int Close() override;
  // The frame's step of the sequence with the application's frame time.
  int Update() override;
  int Render() override;
  int OnEvent(VYREVENT* event) override;
  int OnNetEvent(int code) override;
  void ShowMessage(const WCHAR* text, int kind, int code) override;

  void UpdateSequence(float dt);
  void HidePopup();

  // The stage the logo reached: one for the whole program, so a later splash goes on
  // from there.
  static int LogoStage();

  zyvUIComponent* m_pLogo;
  zyvUIComponent* m_pPanel;
  zyvUICButton* m_pButton1;
  zyvUICButton* m_pButton2;
  zyvUIComponent* m_pText;
  float m_fTimer;
  INT m_bLocationKnown;

 private:
  void Load();
  void LeaveForLocation();
  FontResource* m_pFont;
  // The messenger login goes once, and the screen asks for its successor once.
  INT m_bMessengerLoginSent;
  INT m_bLeaving;
};

Module* CreateSplashScene();
