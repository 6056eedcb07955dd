// What a screen's benchmark sets up before it makes the screen: the game folder as the
// current one (the data kit's pictures and models), the engine's device, the host with
// its font, and a game client of its own for the screen to read.
#pragma once

#include <filesystem>

#include "engine_frame.h"
#include "net/gameclient.h"
#include "net/netframework.h"
#include "testsupport/silent_host.h"

namespace bench {

inline GameClient* OpenScreenWorld(const char* game_folder, const WCHAR* title, SilentHost* host, int location,
                                   float elapsed) {
  std::filesystem::current_path(game_folder);
  CreateEngineDevice(title);
  if (FontResource::Create(&host->font)) host->font->SetParams(u"Verdana", 12, 600, 0);
  host->elapsed = elapsed;
  host->location = location;
  auto* client = new GameClient(GetFramework());
  g_pGameClient = client;
  SetScreenHost(host);
  return client;
}

}  // namespace bench
