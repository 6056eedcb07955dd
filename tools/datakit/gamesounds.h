// The music and sound files of the game: a short distinct phrase or tone under the exact
// file name the sound manager opens for each sound id.
#pragma once

#include <string>

// Writes "Musics/<name>.vmu" and "Sounds/<name>.vsn" below `folder`; returns how many
// files were written (ids that share a file share it here too).
int WriteGameSounds(const std::string& folder);
