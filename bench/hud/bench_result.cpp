// A result screen frame of six players (rows counting, the dressed figure in its view,
// the bingo board) against the same quads, texts and models drawn straight through the
// engine with the same states, in the same run on the same device. A frame is a clear,
// the drawing and a read of one pixel, which waits for the frame.
#include <cstdio>
#include <vector>

#include "hud/zyvresultscene.h"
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
    RoomPart& room = client->ownRecord.room;
    room.roomMode = 1;
    room.gameKind = 1;
    room.memberCount = 6;
    room.mapIndex = 7;
    Player(&client->ownRecord.user, 1);
    for (int rank = 2; rank <= 6; ++rank) {
      MemberRecord member;
      Player(&member.user, rank);
      client->members.push_back(member);
    }
    client->levelUpFlags[0] = 1;
    screen = static_cast<zyvResultScene*>(CreateResultScene());
    if (screen == nullptr) bench::Fail("no screen");
    screen->m_pBingoBoard->m_bVisible = 1;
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

  void BareFrame() {
    bench::BeginEngineFrame();
    for (const zyvUIComponent* control : screen->ownedWidgets) bench::DrawControlBare(control);
    for (const zyvResultCInfo* row : screen->m_vecPanels)
      for (const zyvUIComponent* widget : row->m_vecWidgets) bench::DrawControlBare(widget);
    VYRSetDefaultTransform();
    for (zyvActor* actor : screen->m_pModelView->m_vModels)
      if (actor->m_pMesh != nullptr) actor->m_pMesh->Draw(kFrame, nullptr);
    for (const zyvUIComponent* control : {screen->m_pBingoBoard, screen->m_pComment, screen->m_pComment2})
      bench::DrawControlBare(control);
    for (const zyvUIComponent* cell : screen->m_vecBingoCells) bench::DrawControlBare(cell);
    bench::DrawControlBare(screen->m_pCountdown);
    bench::DrawControlBare(screen->m_pChatInput);
    bench::EndEngineFrame();
  }
};

[[maybe_unused]] const bool kRegistered =
    bench::RegisterFramePair<Scene>("BM_BareResultDraw", &Scene::BareFrame, "BM_ResultScreen", &Scene::ScreenFrame);

}  // namespace

BENCHMARK_MAIN();
