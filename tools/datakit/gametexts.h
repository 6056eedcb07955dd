// The text table file of the game, ".\Misc\zyvtext.dat": every section and key the
// screens read, with placeholder wording of our own.
#pragma once

#include <string>

std::string GameTextFile();
