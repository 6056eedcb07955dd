// A room frame of eight dressed, cell-shaded slot figures (six parts each) and eight
// chat lines, against the same 48 models drawn with the cell-shading effect, the same
// texts drawn with the font's DrawTextW and the same quads (the screen's, the embedded
// messenger's and the common bar's), straight through the engine with the same states,
// in the same run on the same device. A frame is a clear, the drawing and a read of one
// pixel, which waits for the frame.
#include <cstdio>
#include <initializer_list>
#include <string>

#include "frontend/messengerhost.h"
#include "frontend/zyvmessenger.h"
#include "frontend/zyvroom.h"
#include "frontend/zyvsetupuser.h"
#include "messenger_bare.h"
#include "net/msglobby.h"
#include "screen_world.h"

namespace {

constexpr float kFrame = 0.016f;
constexpr INT kOwnId = 4242;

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
    client = bench::OpenScreenWorld(BX_GAME_FOLDER, u"room", &host, 5, kFrame);
    bench::SeatRoom(client, bench::RoomSetting{1, 1, 2, 8},
                    [](UserRecord* user, int n) { Dress(user, kOwnId + n, n); });
    client->Session().ownRecord.room.isHost = 1;
    client->Lobby().Records().roomMaxPlayers = 8;
    SetMessengerMaker(MakeEmbeddedMessenger);  // the screen carries the messenger, as in the game
    screen = static_cast<RoomScene*>(CreateRoomScene());
    if (screen == nullptr) bench::Fail("no screen");
    // Six seats on the screen; the slot table's last two slots take the other two.
    for (int n = 6; n < 8; ++n) {
      screen->m_anSlot[n] = kOwnId + n;
      screen->m_pAvatars->Load(kOwnId + n, n, n - 1);
    }
    for (int n = 0; n < 8; ++n)
      screen->AddChatLine((u"A line of the room's chat, number " + std::u16string(1, u'1' + n)).c_str(), 0);
    // One frame first, so both sides draw the screen as it stands after it.
    ScreenFrame();
  }

  void ScreenFrame() {
    // The idle timer is held back so the chat keeps its eight lines.
    screen->m_fChatIdle = 0;
    screen->Update();
    bench::BeginEngineFrame();
    screen->Render();
    bench::EndEngineFrame();
  }

  static void BareText(const zyvUIComponent* control) {
    if (control == nullptr || control->m_pFont == nullptr || control->m_strText.text == nullptr) return;
    RECT rect{static_cast<LONG>(control->m_fX), static_cast<LONG>(control->m_fY),
              static_cast<LONG>(control->m_fX + control->m_fWidth),
              static_cast<LONG>(control->m_fY + control->m_fHeight)};
    UIFontOf(control->m_pFont)
        ->font->DrawTextW(nullptr, control->m_strText.text, -1, &rect, control->m_dwTextFormat, control->m_dwTextColor);
  }

  static void BareControls(std::initializer_list<const zyvUIComponent*> controls) {
    for (const zyvUIComponent* control : controls) bench::DrawControlBare(control);
  }

  // In the screen's order: its controls, the figures with their names, the chat, the
  // seats' marks and buttons, the embedded messenger, the common bar and the cursor.
  void BareFrame() {
    bench::BeginEngineFrame();
    for (const zyvUIComponent* control : screen->ownedWidgets) bench::DrawControlBare(control);
    for (const SlotAvatarEntry& entry : screen->m_pAvatars->m_Entries) {
      BareText(entry.label);
      if (entry.view == nullptr || !entry.view->m_bVisible) continue;
      VYRSetDefaultTransform();
      VYRTurnAlphaBlend(1);
      VYRTurnAlphaTest(1);
      for (zyvActor* actor : entry.view->m_vModels) {
        if (actor->m_pMesh == nullptr) continue;
        actor->m_pMesh->Draw(kFrame, nullptr);
        VYRVMHDrawShader(actor->Model(), CellShadingEffect, CellShadingTechnique, &zyvActor::CellShadingCallback);
      }
      VYRTurnAlphaTest(0);
      VYRTurnAlphaBlend(0);
    }
    bench::DrawControlQuadBare(screen->m_pChatInput);
    BareText(screen->m_pChatInput);
    for (const zyvUIComponent* line : screen->m_pChatLine) BareText(line);
    for (int slot = 0; slot < kRoomSlots; ++slot)
      BareControls({screen->m_pBubbleFrame[slot], screen->m_pBubbleText[slot], screen->m_pReadyPlate[slot],
                    screen->m_pAwayIcon[slot]});
    for (const zyvUIComponent* marker : screen->m_pClosedMarker) bench::DrawControlBare(marker);
    for (int slot = 0; slot < kRoomSlots; ++slot)
      BareControls({screen->m_pInfoButton[slot], screen->m_pKickButton[slot]});
    bench::DrawControlBare(screen->m_pMasterLabel);
    bench::DrawMessengerBare(HostedMessenger(*screen), kFrame);
    bench::DrawScreenFrameBare(screen);
    bench::EndEngineFrame();
  }
};

[[maybe_unused]] const bool kRegistered =
    bench::RegisterFramePair<Scene>("BM_BareRoomDraw", &Scene::BareFrame, "BM_RoomScreen", &Scene::ScreenFrame);

}  // namespace

BX_BENCHMARK_MAIN_INTERLEAVED()
