// The game's data kit: writes the data folder the game reads, from our own generators,
// and last its manifest, the digest of every file it wrote ("datakit.manifest", as
// sha256sum writes them), against which the run command checks a game folder.
//   datakit <game folder>
#include <openssl/evp.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "arenafx.h"
#include "fxwriters.h"
#include "gamearenas.h"
#include "gameavatarselect.h"
#include "gamecubes.h"
#include "gameeffects.h"
#include "gamefactory.h"
#include "gamefigures.h"
#include "gamefonts.h"
#include "gamehud.h"
#include "gameitems.h"
#include "gamelobby.h"
#include "gamemodels.h"
#include "gamepcfx.h"
#include "gameprogram.h"
#include "gameroom.h"
#include "gamesounds.h"
#include "gamespecial.h"
#include "gametexts.h"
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

// Reads the whole file into memory and returns its SHA-256 as 64 lowercase hex digits.
std::string Sha256Hex(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // A file that could not be opened leaves the stream neither good nor at its end, so it throws
  // here instead of passing for an empty file. A file that is really empty gets through and is
  // digested.
  if (!file.good() && !file.eof()) throw std::runtime_error("cannot read " + path.string());
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("cannot digest " + path.string());
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    static const char kDigits[] = "0123456789abcdef";
    // High half of the byte first, so 0x3A becomes "3a". The bytes are unsigned, which keeps both
    // indexes within 0 to 15.
    hex += kDigits[digest[i] >> 4];
    hex += kDigits[digest[i] & 15];
  }
  return hex;
}

// Written whole under another name and then renamed, so a manifest is never partial.
void WriteManifest(const std::filesystem::path& folder) {
  const std::filesystem::path manifest = folder / "datakit.manifest";
  const std::filesystem::path partial = folder / "datakit.manifest.partial";
  {
    // The inner block closes the stream, and so flushes it, before the rename below. If a digest
    // throws, the rename is not reached and an earlier manifest stays as it was.
    std::ofstream out(partial, std::ios::binary);
    for (const std::string& relative : fxwriters::WrittenDataFiles())
      out << Sha256Hex(folder / relative) << "  " << relative << "\n";
    // Stream errors stick, so one test after the loop also catches a failed open or an earlier
    // failed write.
    if (!out) throw std::runtime_error("cannot write " + partial.string());
  }
  // Both names lie in the same folder, so this replaces an existing manifest in one step without
  // copying.
  std::filesystem::rename(partial, manifest);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: datakit <game folder>\n");
    return 2;
  }
  // The writers run one after another, and the first exception skips the rest, the manifest
  // included. Files already written are not removed here. The exit code is then 1, while wrong
  // usage gives 2.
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
    // Like the sound, loading picture and font counts, this number serves only the closing
    // message.
    int ui = WriteUIArchives(folder.string());
    WriteLobbyArchive(folder.string());
    WriteWebPictureArchive(folder.string());
    WriteRoomArchive(folder.string());
    int loading = WriteGameProgramData(folder.string());
    int fonts = WriteGameFonts(folder.string());
    // Has to follow every writer: it asks fxwriters for the list of written files and digests them
    // as they are on disk now. A file added or changed after this call would be missing from the
    // manifest or disagree with it.
    WriteManifest(folder);
    printf(
        "datakit: %d sound files, %d UI archives, %d loading pictures, %d fonts, the text and effect archives, the "
        "arenas, the models and the game's icon in %s\n",
        sounds, ui, loading, fonts, folder.string().c_str());
  } catch (const std::exception& error) {
    fprintf(stderr, "datakit: %s\n", error.what());
    return 1;
  }
  return 0;
}
