#include "gamesounds.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <vector>

#include "gamemodels.h"
#include "oggwriter.h"
#include "shell/soundmanager.h"

namespace {

const long kRate = 44100;

// The file the game opens for `id`, relative to the game folder.
std::string RelativePath(int id) {
  std::string path = SoundFilePath(id).substr(2);  // drops the leading ".\"
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

// Four notes of a pentatonic scale picked by the music's number: 1.2 seconds.
std::vector<int16_t> MusicPhrase(int number) {
  const double scale[] = {261.63, 293.66, 329.63, 392.00, 440.00, 523.25, 587.33, 659.25};
  std::vector<int16_t> phrase;
  for (int note = 0; note < 4; ++note) {
    int step = (number * (note + 3) + note * 5) % 8;
    std::vector<int16_t> tone = ToneSamples(scale[step], 0.3, 1, kRate, 0.4);
    phrase.insert(phrase.end(), tone.begin(), tone.end());
  }
  return phrase;
}

// Two short blips a fifth apart at a pitch of the effect's own: 0.25 seconds.
std::vector<int16_t> EffectTone(int number) {
  double pitch = 300.0 + 17.0 * number;
  std::vector<int16_t> blip = ToneSamples(pitch, 0.15, 1, kRate, 0.5);
  std::vector<int16_t> second = ToneSamples(pitch * 1.5, 0.1, 1, kRate, 0.5);
  blip.insert(blip.end(), second.begin(), second.end());
  return blip;
}

}  // namespace

std::string GameMusicFile(int number) { return OggEncode(MusicPhrase(number), 1, kRate); }

std::string GameEffectFile(int number) { return OggEncode(EffectTone(number), 1, kRate); }

int WriteGameSounds(const std::string& folder) {
  std::set<std::string> written;
  int musics = 0;
  int effects = 0;
  for (int id = 0; id < kSoundCount; ++id) {
    std::string relative = RelativePath(id);
    if (!written.insert(relative).second) continue;
    bool music = id <= kLastMusicId;
    WriteDataFile(std::filesystem::path(folder) / relative, music ? GameMusicFile(musics++) : GameEffectFile(effects++));
  }
  return static_cast<int>(written.size());
}
