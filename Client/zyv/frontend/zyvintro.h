// The intro (module 2, "Intro"): the main menu a returning player reaches from the
// splash. A full-screen background, a character picture that fades in to half
// opacity, two pieces of music and the messenger window; leaving it is the common
// layer's business (its menu, its delayed switch on the server's location) and the
// messenger's.
#pragma once

#include "screen/basemodule.h"

class MessengerWindow;

class IntroScene : public BaseModule {
 public:
  // The control list.
  static constexpr size_t kBackground = 0;
  static constexpr size_t kCharacter = 1;
  static constexpr int kFirstMusic = 29;
  static constexpr int kSecondMusic = 28;

  IntroScene();
  ~IntroScene() override;

  // The base's create, then the item-deletion notice, which needs the base's message
  // box.
  int Create() override;
  void OnLoad() override;
  void OnUnload() override;
  void OnUpdate(float dt) override;
  void OnRender(float dt) override;
  void OnCommand(int command_id, int confirmed) override;

  MessengerWindow* Messenger() const;

  float m_fTimer;
  INT m_bFirstMusicStarted;
  INT m_bSecondMusicStarted;

 private:
  void ShowDeletionNotice();
};

Module* CreateIntroScene();
