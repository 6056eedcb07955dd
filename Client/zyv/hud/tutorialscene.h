// The tutorial picture book (module 8, "Tutorial"): eight pages shown one at a time
// over a full-screen background, leafed through in a ring with a previous and a next
// button while the training music plays. It leaves only through what every common
// screen has: the server's change of location and the quit confirmation.
#pragma once

#include "screen/basemodule.h"

class TutorialScene : public BaseModule {
 public:
  static constexpr int kPages = 8;
  // The control list: the background, the pages, then the two buttons.
  static constexpr size_t kFirstPage = 1;
  static constexpr size_t kPreviousButton = 9;
  static constexpr size_t kNextButton = 10;

  TutorialScene();
  ~TutorialScene() override;

  void OnLoad() override;
  void OnUnload() override;
  void OnRender(float dt) override;
  void OnCommand(int command_id, int confirmed) override;
  int OnMove(float x, float y) override;
  int OnPress(float x, float y) override;
  int OnRelease(float x, float y) override;

  int CurrentPage() const { return m_nPage; }
  zyvUICButton* PageButton(size_t index) const;

  // The reward notice: built hidden with the screen; nothing shows it.
  zyvUIComponent* m_pRewardPanel;
  zyvUICButton* m_pRewardButton;
  zyvUIComponent* m_pRewardText;

 private:
  void BuildRewardNotice(const __KZRECT& client);
  void ShowPage(int page);
  int m_nPage;
};

Module* CreateTutorialScene();
