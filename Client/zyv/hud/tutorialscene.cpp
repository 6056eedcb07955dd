#include "hud/tutorialscene.h"

#include <cstdio>

#include "hud/hudwidgets.h"
#include "net/gameclient.h"
#include "shell/soundmanager.h"

namespace {

const char* const kTutorialArchive = ".\\Textures\\Tutorial.zga";
const char* const kButtonPicture = ".\\Textures\\Tutorial_btn.png";
const int kTrainingMusic = 38;
const int kClickSound = 45;
const DWORD kWrapFormat = 0x10;

}  // namespace

TutorialScene::TutorialScene()
    : BaseModule(MODULE_TUTORIAL, "Tutorial"),
      m_pRewardPanel(nullptr),
      m_pRewardButton(nullptr),
      m_pRewardText(nullptr),
      m_nPage(0) {
  dialogPointer = kDialogTakesPointer;
}

TutorialScene::~TutorialScene() = default;

Module* CreateTutorialScene() { return MakeModule<TutorialScene>(); }

zyvUICButton* TutorialScene::PageButton(size_t index) const {
  return index < ownedWidgets.size() ? static_cast<zyvUICButton*>(ownedWidgets[index]) : nullptr;
}

void TutorialScene::OnLoad() {
  __KZRECT client{};
  VYRGetClientRect(&client);
  // The book runs without a messenger where the program registered none.
  OpenMessenger();
  BuildRewardNotice(client);

  const __KZRECT whole{0, 0, 1024, 768};
  ownedWidgets.push_back(
      MakeHudPicture(kTutorialArchive, ".\\Textures\\Tutorial_back.png", 0, 0, 1024, 768, 1.0f, &whole));
  // The pages are drawn in screen space: as flat quads in the 3D view they do not show on
  // our device.
  const __KZRECT page_source{0, 0, 639, 361};
  for (int page = 0; page < kPages; ++page) {
    char name[40];
    snprintf(name, sizeof(name), ".\\Textures\\Tutorial_%03d.png", page + 1);
    auto* picture = new zyvUIComponent();
    picture->CreateFrame(191, 196, 639, 361, 0.9f, kTutorialArchive, name, &page_source, 1);
    picture->m_bBlend = 1;
    ownedWidgets.push_back(picture);
  }
  ownedWidgets.push_back(MakeHudButton(kTutorialArchive, kButtonPicture, 406, 546, 73, 73, 0.9f, &whole, nullptr,
                                       __KZRECT{0, 0, 73, 73}, __KZRECT{0, 73, 73, 143}));
  ownedWidgets.push_back(MakeHudButton(kTutorialArchive, kButtonPicture, 546, 546, 73, 73, 0.9f, &whole, nullptr,
                                       __KZRECT{73, 0, 146, 73}, __KZRECT{73, 73, 146, 143}));
  if (g_pSoundManager != nullptr) {
    g_pSoundManager->Load(kTrainingMusic, 0, 0, 1);
    g_pSoundManager->Play(kTrainingMusic, nullptr, nullptr, 1);
    g_pSoundManager->Load(kClickSound, 0, 0, 0);
  }
  ShowPage(0);
}

void TutorialScene::BuildRewardNotice(const __KZRECT& client) {
  const float x = static_cast<float>((client.right - client.left - 350) / 2);
  const float y = static_cast<float>((client.bottom - client.top - 200) / 2);
  const __KZRECT panel{0, 0, 350, 200};
  m_pRewardPanel = MakeHudPicture(kCommonsArchive, ".\\Textures\\P_notice.png", x, y, 350, 200, 0.8f, &panel);
  m_pRewardButton = new zyvUICButton();
  m_pRewardButton->CreateFrame(x + 118, y + 140, 113, 30, 0.8f, kCommonsArchive, ".\\Textures\\ui_pop_button.png",
                               nullptr, 1);
  m_pRewardButton->m_bBlend = 1;
  m_pRewardButton->LoadTextures(kCommonsArchive, "", ".\\Textures\\P_gameend.png", ".\\Textures\\P_gameend.png", "",
                                "");
  const __KZRECT none{0, 0, 0, 0};
  m_pRewardButton->SetStateRects(none, __KZRECT{360, 0, 473, 30}, __KZRECT{360, 30, 473, 60}, none, none);
  m_pRewardText = new zyvUIComponent();
  m_pRewardText->CreateFrame(x + 46, y + 56, 265, 77, 0.9f, WideString(), WideString(), nullptr, 0);
  m_pRewardText->m_bDrawQuad = 0;
  m_pRewardText->SetFont(font, 0xFFF5F5F5, 0, 0);
  m_pRewardText->SetTextFormat(kWrapFormat);
  for (zyvUIComponent* part : {m_pRewardPanel, static_cast<zyvUIComponent*>(m_pRewardButton), m_pRewardText})
    ShowHud(part, false);
}

void TutorialScene::ShowPage(int page) {
  m_nPage = page;
  for (int k = 0; k < kPages; ++k) ShowHud(ownedWidgets[kFirstPage + k], k == page);
}

void TutorialScene::OnUnload() {
  if (g_pSoundManager != nullptr) g_pSoundManager->Stop(kTrainingMusic);
  UIDestroy(&m_pRewardPanel);
  UIDestroy(&m_pRewardButton);
  UIDestroy(&m_pRewardText);
}

void TutorialScene::OnRender(float dt) {
  for (zyvUIComponent* control : ownedWidgets) {
    control->Render(dt);
    VYRTurnZBuffer(1);
  }
  VYRTurnZBuffer(0);
  for (zyvUIComponent* part : {m_pRewardPanel, static_cast<zyvUIComponent*>(m_pRewardButton), m_pRewardText}) {
    if (HudShown(part)) part->Render(dt);
  }
  VYRTurnZBuffer(1);
}

void TutorialScene::OnCommand(int command_id, int confirmed) {
  if (command_id != kQuitCommand || !confirmed) return;
  QuitGame();
}

int TutorialScene::OnMove(float x, float y) {
  const int on_previous = PageButton(kPreviousButton)->OnMouseMove(x, y);
  const int on_next = PageButton(kNextButton)->OnMouseMove(x, y);
  return on_previous || on_next;
}

int TutorialScene::OnPress(float x, float y) {
  return PageButton(kPreviousButton)->OnLButtonDown(x, y) || PageButton(kNextButton)->OnLButtonDown(x, y);
}

int TutorialScene::OnRelease(float x, float y) {
  if (PageButton(kPreviousButton)->OnLButtonUp(x, y)) {
    ShowPage(m_nPage == 0 ? kPages - 1 : m_nPage - 1);
  } else if (PageButton(kNextButton)->OnLButtonUp(x, y)) {
    ShowPage(m_nPage == kPages - 1 ? 0 : m_nPage + 1);
  } else {
    return 0;
  }
  return 1;
}
