// The text table file of the game, ".\Misc\zyvtext.dat": every section and key the
// screens read, with placeholder wording of our own.
#pragma once

#include <string>

std::string GameTextFile();
// The text of `key` in `section` of that table; empty when it has none. The kit's
// pictures take the words the screens also show from here.
std::string GameText(const std::string& section, const std::string& key);
