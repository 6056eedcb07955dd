// The game's data kit: writes the data folder the game reads, from our own generators.
//   datakit <game folder>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "arenafx.h"
#include "fxwriters.h"
#include "gamearenas.h"
#include "gameavatarselect.h"
#include "gamefactory.h"
#include "gamecubes.h"
#include "gameeffects.h"
#include "gamepcfx.h"
#include "gamefigures.h"
#include "gamefonts.h"
#include "gamehud.h"
#include "gameitems.h"
#include "gamemodels.h"
#include "gameprogram.h"
#include "gameroom.h"
#include "gamesounds.h"
#include "gamespecial.h"
#include "gametexts.h"
#include "gamelobby.h"
#include "gameui.h"
#include "gamewebpicture.h"
#include "statusfx.h"
#include "zgawriter.h"

namespace {

// ".\Misc\vst.zga" holding ".\Misc\zyvtext.dat" and the stage scripts; the game walks
// "." inside the archive, so directories carry their dot entries.
void WriteTextArchive(const std::string& folder) {
  std::vector<ZgaNode> members = arenas::StageScriptMembers();
  members.push_back(ZgaFile("zyvtext.dat", GameTextFile()));
  fxwriters::WriteDataArchive(folder, "Misc/vst.zga", {ZgaDirectory("Misc", std::move(members))});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: datakit <game folder>\n");
    return 2;
  }
  try {
    std::filesystem::path folder(argv[1]);
    int sounds = WriteGameSounds(folder.string());
    WriteTextArchive(folder.string());
    WriteEffectArchive(folder.string(), BX_DATAKIT_DATA);
    fxwriters::WriteDamageFxArchive(folder.string());
    fxwriters::WriteArenaFxArchives(folder.string());
    fxwriters::WritePunchEffectArchive(folder.string());
    fxwriters::WriteCharacterFxArchives(folder.string());
    fxwriters::WriteStatusFxArchives(folder.string());
    WriteHudArchives(folder.string());
    fxwriters::WriteHudArchive(folder.string());
    fxwriters::WriteBulletArchive(folder.string());
    WriteGameModels(folder.string());
    arenas::WriteMapArchives(folder.string());
    WriteFigureArchives(folder.string());
    WriteAvatarSelectArchives(folder.string());
    WriteFactoryArchives(folder.string());
    WriteItemArchives(folder.string());
    WriteCubeArchives(folder.string());
    WriteSpecialAttackArchive(folder.string());
    WriteMatchItemArchives(folder.string());
    WritePcFxArchives(folder.string());
    int ui = WriteUIArchives(folder.string());
    WriteLobbyArchive(folder.string());
    WriteWebPictureArchive(folder.string());
    WriteRoomArchive(folder.string());
    int loading = WriteGameProgramData(folder.string());
    int fonts = WriteGameFonts(folder.string());
    printf("datakit: %d sound files, %d UI archives, %d loading pictures, %d fonts, the text and effect archives, the "
           "arenas, the models and the game's icon in %s\n",
           sounds, ui, loading, fonts, folder.string().c_str());
  } catch (const std::exception& error) {
    fprintf(stderr, "datakit: %s\n", error.what());
    return 1;
  }
  return 0;
}
