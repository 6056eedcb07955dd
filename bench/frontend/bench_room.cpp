// A room frame of eight dressed, cell-shaded slot figures (six parts each) and eight
// chat lines, against the same 48 models drawn with the cell-shading effect, the same
// texts drawn with the font's DrawTextW and the same quads, straight through the engine
// with the same states, in the same run on the same device. A frame is a clear, the
// drawing and a read of one pixel, which waits for the frame.
#include <benchmark/benchmark.h>
#include <d3d9test.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "frontend/zyvroom.h"
#include "frontend/zyvsetupuser.h"
#include "kzoutput.h"
#include "net/gameclient.h"
#include "net/netframework.h"
#include "testsupport/silent_host.h"
#include "vyr.h"

namespace {

constexpr float kFrame = 0.016f;
constexpr INT kOwnId = 4242;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "bench_room: %s\n", what);
  std::exit(1);
}

// The chat lines draw in face font 0.
struct RoomHost : SilentHost {
  FontResource* FaceFont(int index) override { return index == 0 ? font : nullptr; }
};

// A player in full dress: robot, avatar, helmet, goggles and back item.
void Dress(UserRecord* user, INT id, int n) {
  user->playerId = id;
  snprintf(user->profile.nickname, sizeof(user->profile.nickname), "Player%d", n);
  user->profile.mechroIndex = n + 1;
  user->profile.avatarValue = n + 1;
  user->profile.helmetValue = n + 1;
  user->profile.gogglesCode = 15001 + n % 5;
  user->profile.bagValue = n + 1;
  user->ready = 1;
}

struct Scene {
  RoomHost host;
  GameClient* client = nullptr;
  RoomScene* screen = nullptr;

  Scene() {
    KZOutputSetLevel(0);
    std::filesystem::current_path(BX_GAME_FOLDER);
    if (!VYRCreate(0) || !VYRCreateWindowFrame(u"room", 1, 1024, 768, nullptr, nullptr, 0) || !VYRCreateDevice(32))
      Fail("no device (run under xvfb-run)");
    if (FontResource::Create(&host.font)) host.font->SetParams(u"Verdana", 12, 600, 0);
    host.elapsed = kFrame;
    host.location = 5;
    client = new GameClient(GetFramework());
    g_pGameClient = client;
    RoomPart& room = client->ownRecord.room;
    room.roomMode = 1;
    room.gameKind = 1;
    room.mapIndex = 2;
    room.isHost = 1;
    room.memberCount = 8;
    client->roomMaxPlayers = 8;
    Dress(&client->ownRecord.user, kOwnId, 0);
    for (int n = 1; n < 8; ++n) {
      MemberRecord member;
      Dress(&member.user, kOwnId + n, n);
      client->members.push_back(member);
    }
    SetScreenHost(&host);
    screen = static_cast<RoomScene*>(CreateRoomScene());
    if (screen == nullptr) Fail("no screen");
    // Six seats on the screen; the slot table's last two slots take the other two.
    for (int n = 6; n < 8; ++n) {
      screen->m_anSlot[n] = kOwnId + n;
      screen->m_pAvatars->Load(kOwnId + n, n, n - 1);
    }
    for (int n = 0; n < 8; ++n)
      screen->AddChatLine((u"A line of the room's chat, number " + std::u16string(1, u'1' + n)).c_str(), 0);
  }

  static void BeginFrame() {
    VYRSetBackgroundColor(0xFF000000u);
    VYRClearDevice(1, 1, 0);
    VYRBeginScene();
  }

  static void EndFrame() {
    VYREndScene();
    RECT corner{1, 1, 2, 2};
    D3DCOLOR pixel = 0;
    BxD3D9TestReadRenderTarget(VYRGetDeviceInterface(), &corner, &pixel);
    benchmark::DoNotOptimize(pixel);
  }

  void ScreenFrame() {
    // The idle timer is held back so the chat keeps its eight lines.
    screen->m_fChatIdle = 0;
    screen->Update();
    BeginFrame();
    screen->Render();
    EndFrame();
  }

  static void BareQuad(const zyvUIComponent* control) {
    if (control == nullptr || !control->m_bVisible || !control->m_bDrawQuad) return;
    VYRSetFlatTransform(1024, 768);
    VYRTurnAlphaBlend(1);
    VYRPrimitiveRender(control->Quad());
    VYRTurnAlphaBlend(0);
  }

  static void BareText(const zyvUIComponent* control) {
    if (control == nullptr || control->m_pFont == nullptr || control->m_strText.text == nullptr) return;
    RECT rect{static_cast<LONG>(control->m_fX), static_cast<LONG>(control->m_fY),
              static_cast<LONG>(control->m_fX + control->m_fWidth),
              static_cast<LONG>(control->m_fY + control->m_fHeight)};
    UIFontOf(control->m_pFont)
        ->font->DrawTextW(nullptr, control->m_strText.text, -1, &rect, control->m_dwTextFormat, control->m_dwTextColor);
  }

  void BareFrame() {
    BeginFrame();
    for (const zyvUIComponent* control : screen->ownedWidgets) BareQuad(control);
    VYRSetDefaultTransform();
    for (const SlotAvatarEntry& entry : screen->m_pAvatars->m_Entries) {
      if (entry.view == nullptr) continue;
      for (zyvActor* actor : entry.view->m_vModels) {
        if (actor->m_pMesh == nullptr) continue;
        actor->m_pMesh->Draw(kFrame, nullptr);
        VYRVMHDrawShader(actor->Model(), CellShadingEffect, CellShadingTechnique, &zyvActor::CellShadingCallback);
      }
      BareText(entry.label);
    }
    for (const zyvUIComponent* line : screen->m_pChatLine) BareText(line);
    EndFrame();
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

void BM_RoomScreen(benchmark::State& state) {
  Scene& scene = TheScene();
  for (auto _ : state) scene.ScreenFrame();
}

void BM_BareRoomDraw(benchmark::State& state) {
  Scene& scene = TheScene();
  for (auto _ : state) scene.BareFrame();
}

BENCHMARK(BM_BareRoomDraw)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RoomScreen)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
