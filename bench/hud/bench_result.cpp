// A result screen frame of six players (rows counting, the dressed figure in its view,
// the bingo board, the common bar) against the same quads, texts and cell-shaded models
// drawn straight through the engine with the same states, in the same run on the same
// device. A frame is a clear, the drawing and a read of one pixel, which waits for the
// frame.
#include <cstdio>
#include <vector>

#include "hud/hudwidgets.h"
#include "hud/zyvresultscene.h"
#include "net/msgmatch.h"
#include "screen_world.h"

namespace {

constexpr float kFrame = 0.016f;

void Player(UserRecord* user, int rank) {
  snprintf(user->profile.nickname, sizeof(user->profile.nickname), "Player%d", rank);
  user->resultValue = rank;
  user->status = 3 + rank;
  user->results1[2] = 300 - 20 * rank;
  user->results1[0] = 6 - rank;
  user->results2[0] = 250;
  user->results2[1] = 120;
  user->results3[0] = 15;
  user->profile.mechroIndex = rank;
  user->profile.avatarValue = rank + 1;
}

struct Scene {
  SilentHost host;
  GameClient* client = nullptr;
  zyvResultScene* screen = nullptr;

  Scene() {
    client = bench::OpenScreenWorld(BX_GAME_FOLDER, u"result", &host, 10, kFrame);
    bench::SeatRoom(client, bench::RoomSetting{1, 1, 7, 6},
                    [](UserRecord* user, int index) { Player(user, index + 1); });
    client->Match().Records().levelUpFlags[0] = 1;
    screen = static_cast<zyvResultScene*>(CreateResultScene());
    if (screen == nullptr) bench::Fail("no screen");
    screen->m_pBingoBoard->m_bVisible = 1;
    // One frame first, so both sides draw the screen as it stands after it.
    ScreenFrame();
  }

  // The rows count from the start again when they are done, so every frame formats.
  void ScreenFrame() {
    for (zyvResultCInfo* row : screen->m_vecPanels) {
      if (row->GetPhase() == 2) {
        row->m_nPhase = 1;
        row->m_fTime = 0;
      }
    }
    screen->Update();
    bench::BeginEngineFrame();
    screen->Render();
    bench::EndEngineFrame();
  }

  // In the screen's order: its controls, the rows, the cell-shaded figure, the board,
  // the chat, the common bar and the cursor.
  void BareFrame() {
    bench::BeginEngineFrame();
    VYRTurnZBuffer(0);
    for (const zyvUIComponent* control : screen->ownedWidgets) bench::DrawControlBare(control);
    for (const zyvResultCInfo* row : screen->m_vecPanels)
      for (const zyvUIComponent* widget : row->m_vecWidgets) bench::DrawControlBare(widget);
    VYRTurnZBuffer(1);
    bench::DrawScreenViewBare(screen->m_pModelView, kFrame, true);
    if (HudShown(screen->m_pWinBadge)) bench::DrawControlBare(screen->m_pWinBadge);
    if (HudShown(screen->m_pBingoBoard)) {
      for (const zyvUIComponent* control : {screen->m_pBingoBoard, screen->m_pComment, screen->m_pComment2})
        bench::DrawControlBare(control);
      for (const zyvUIComponent* cell : screen->m_vecBingoCells) bench::DrawControlBare(cell);
      bench::DrawControlBare(screen->m_pCountdown);
    } else if (HudShown(screen->m_pContinueButton)) {
      bench::DrawControlBare(screen->m_pContinueButton);
    }
    bench::DrawControlBare(screen->m_pChatInput);
    for (int k = 0; k < screen->m_nChatLines; ++k) bench::DrawControlBare(screen->m_pChatLine[k]);
    bench::DrawScreenFrameBare(screen);
    bench::EndEngineFrame();
  }
};

[[maybe_unused]] const bool kRegistered =
    bench::RegisterFramePair<Scene>("BM_BareResultDraw", &Scene::BareFrame, "BM_ResultScreen", &Scene::ScreenFrame);

}  // namespace

BX_BENCHMARK_MAIN_INTERLEAVED()
