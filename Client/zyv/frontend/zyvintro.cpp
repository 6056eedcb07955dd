#include "frontend/zyvintro.h"

#include "frontend/messengerhost.h"
#include "net/gameclient.h"
#include "net/msgmatch.h"
#include "shell/soundmanager.h"
#include "shell/texttable.h"

namespace {

const char* const kIntroArchive = ".\\Textures\\intro.zga";
const int kNoticeSound = 46;
// A frame this long or longer advances neither the fade nor the music.
const float kFrameCap = 1.0f;
const float kSecondMusicAt = 3.0f;
const float kFadeFrom = 1.0f, kFadeUntil = 2.0f;

zyvUIComponent* MakePicture(const char* picture, float depth, const __KZRECT* source) {
  auto* control = new zyvUIComponent();
  control->CreateFrame(0, 0, 1024, 768, depth, kIntroArchive, picture, source, 1);
  control->m_bVisible = 1;
  control->m_bBlend = 1;
  return control;
}

}  // namespace

IntroScene::IntroScene()
    : BaseModule(MODULE_INTRO, "Intro"), m_fTimer(0), m_bFirstMusicStarted(0), m_bSecondMusicStarted(0) {}

IntroScene::~IntroScene() { Close(); }

Module* CreateIntroScene() { return MakeModule<IntroScene>(); }

int IntroScene::Create() {
  if (!BaseModule::Create()) return 0;
  ShowDeletionNotice();
  return 1;
}

void IntroScene::OnLoad() {
  if (!OpenMessenger()) {
    FailLoad();
    return;
  }
  ownedWidgets.push_back(MakePicture(".\\Textures\\intro_BG.png", 1.0f, nullptr));
  const __KZRECT character{0, 0, 1023, 767};
  zyvUIComponent* picture = MakePicture(".\\Textures\\UI_main_cha.png", 0.95f, &character);
  picture->m_nAlpha = 0;
  ownedWidgets.push_back(picture);
  if (g_pSoundManager != nullptr) {
    g_pSoundManager->Load(kSecondMusic, 0, 0, 1);
    g_pSoundManager->Load(kNoticeSound, 0, 0, 0);
    g_pSoundManager->Load(kFirstMusic, 0, 0, 0);
  }
}

// The notice's text is in the lobby's section, which the base does not load.
void IntroScene::ShowDeletionNotice() {
  if (g_pGameClient == nullptr || g_pGameClient->Match().Records().matchValues[0] == 0 || texts == nullptr) return;
  texts->LoadSection("Lobby");
  const WideString text = texts->GetText("Lobby", "DeleteItem");
  ShowMessage(text.text, 1, messageCommand);
}

void IntroScene::OnUnload() {
  for (zyvUIComponent* control : ownedWidgets) {
    control->Release();
    delete control;
  }
  ownedWidgets.clear();
  if (g_pSoundManager != nullptr) {
    g_pSoundManager->Stop(kSecondMusic);
    g_pSoundManager->Stop(kFirstMusic);
  }
}

void IntroScene::OnUpdate(float dt) {
  if (dt < kFrameCap) m_fTimer += dt;
  if (m_fTimer >= 0 && !m_bFirstMusicStarted) {
    if (g_pSoundManager != nullptr) g_pSoundManager->Play(kFirstMusic, nullptr, nullptr, 1);
    m_bFirstMusicStarted = 1;
  }
  if (m_fTimer > kSecondMusicAt && !m_bSecondMusicStarted) {
    if (g_pSoundManager != nullptr) g_pSoundManager->Play(kSecondMusic, nullptr, nullptr, 1);
    m_bSecondMusicStarted = 1;
  }
  if (m_fTimer >= kFadeFrom && m_fTimer < kFadeUntil && ownedWidgets.size() > kCharacter)
    ownedWidgets[kCharacter]->m_nAlpha = static_cast<INT>((m_fTimer - kFadeFrom) * 255 * 0.5f);
}

void IntroScene::OnRender(float dt) {
  for (zyvUIComponent* control : ownedWidgets) {
    control->Render(dt);
    VYRTurnZBuffer(1);
  }
  VYRTurnZBuffer(0);
}

MessengerWindow* IntroScene::Messenger() const { return HostedMessenger(*this); }

void IntroScene::OnCommand(int command_id, int confirmed) {
  if (command_id != kQuitCommand || !confirmed) return;
  QuitGame();
}
