// The result screen with its records in a valid state the input chooses (room kind and
// mode, the players' ranks, levels, scores, results and level-up flags, the member
// count, the stored board) and then frames of the screen with generated clicks, answers
// of the server and changes of location: whatever the server sent, no read or write
// leaves the screen's tables and stores, and nothing hangs.
#include <cstdint>
#include <cstring>

#include "hud/zyvresultscene.h"
#include "net/gameclient.h"
#include "net/messagelist.h"
#include "net/msgmatch.h"
#include "net/netframework.h"
#include "testsupport/silent_host.h"

namespace {

// Takes one byte of the input; 0 once it is used up.
BYTE Take(const uint8_t** data, size_t* size) {
  if (*size == 0) return 0;
  BYTE byte = **data;
  ++*data;
  --*size;
  return byte;
}

void ArrangePlayer(UserRecord* user, const uint8_t** data, size_t* size) {
  user->resultValue = Take(data, size) % 10;  // ranks 0 to 9: some without a row
  user->status = static_cast<signed char>(Take(data, size));
  user->results1[2] = Take(data, size) * 7 - 300;
  user->results1[0] = Take(data, size);
  user->results2[0] = Take(data, size) * 1000;
  user->results2[1] = Take(data, size) * 999;
  user->results2[3] = Take(data, size) % 12;
  user->results2[4] = Take(data, size) % 12;
  user->results2[5] = Take(data, size) % 4;
  user->team = Take(data, size) % 3;
  for (INT& value : user->results3) value = Take(data, size);
  user->profile.avatarValue = Take(data, size) % 18;
  user->profile.mechroIndex = Take(data, size) % 52;
  user->profile.gogglesCode = Take(data, size) % 2 ? 15001 + Take(data, size) % 8 : 0;
}

void Arrange(GameClient* client, const uint8_t** data, size_t* size) {
  RoomPart& room = client->Session().ownRecord.room;
  room.roomMode = Take(data, size) % 4;
  room.gameKind = Take(data, size) % 4;
  room.mapIndex = Take(data, size) % 17;
  room.memberCount = Take(data, size) % 10;
  ArrangePlayer(&client->Session().ownRecord.user, data, size);
  const int members = Take(data, size) % 8;
  for (int i = 0; i < members; ++i) {
    MemberRecord member;
    ArrangePlayer(&member.user, data, size);
    client->Session().members.push_back(member);
  }
  for (INT& flag : client->Match().Records().levelUpFlags) flag = Take(data, size) % 2;
  for (INT* pair : client->Match().Records().eventTable) {
    pair[0] = Take(data, size);
    pair[1] = Take(data, size) % 5;
  }
}

void Answer(GameClient* client, zyvResultScene* screen, const uint8_t** data, size_t* size) {
  memset(client->Match().Records().eventValues, 0, sizeof(client->Match().Records().eventValues));
  const bool prize = Take(data, size) % 2;
  client->Match().Records().eventValues[0] = Take(data, size);
  client->Match().Records().eventValues[1] = Take(data, size);
  if (prize) {
    client->Match().Records().eventValues[2] = Take(data, size);
    for (int i = 0; i < 9; ++i) client->Match().Records().eventValues[3 + i] = Take(data, size);
    const INT high = Take(data, size);
    client->Match().Records().eventValues[12] = static_cast<INT>(static_cast<unsigned>(high) << 24 | Take(data, size));
    client->Match().Records().eventValues[13] = Take(data, size);
  }
  screen->OnNetEvent(prize ? MSG_EVENT_INFO_LONG : MSG_EVENT_INFO);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static NetFramework* framework = GetFramework();
  if (framework == nullptr) return 0;
  GameClient client(framework);
  g_pGameClient = &client;
  SilentHost host;
  SetScreenHost(&host);
  Arrange(&client, &data, &size);
  Module* screen = CreateResultScene();
  auto* result = static_cast<zyvResultScene*>(screen);
  // Each step: an operation byte and its values; at most 2000 steps.
  for (int step = 0; step < 2000 && size > 0; ++step) {
    const BYTE op = Take(&data, &size);
    switch (op % 6) {
      case 0:
      case 1:
        host.elapsed = static_cast<float>(Take(&data, &size)) / 100.0f;
        screen->Update();
        break;
      case 2: {
        const int kinds[] = {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP};
        VYREVENT event{kinds[Take(&data, &size) % 3], Take(&data, &size) * 4, Take(&data, &size) * 3, 0, 0};
        screen->OnEvent(&event);
        break;
      }
      case 3:
        Answer(&client, result, &data, &size);
        break;
      case 4:
        client.Session().clientLocation = Take(&data, &size) % 12;
        break;
      default:
        result->AddChatLine(op & 0x80 ? nullptr : u"line");
        break;
    }
  }
  screen->Release();
  SetScreenHost(nullptr);
  g_pGameClient = nullptr;
  return 0;
}
