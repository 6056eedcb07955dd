// The music and sound files of the game: a short distinct phrase or tone under the exact
// file name the sound manager opens for each sound id.
#pragma once

#include <string>

// The bytes of a music file (a 1.2 second phrase) and of an effect file (two blips,
// 0.25 seconds), each mono Ogg Vorbis at 44.1 kHz, differing with `number`.
std::string GameMusicFile(int number);
std::string GameEffectFile(int number);

// Writes "Musics/<name>.vmu" and "Sounds/<name>.vsn" below `folder`; returns how many
// files were written (ids that share a file share it here too).
int WriteGameSounds(const std::string& folder);
