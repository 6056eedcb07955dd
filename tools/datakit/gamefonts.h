// The game's private fonts, ".\Font\": one font for each Korean face of the font face
// table, made from the Nanum fonts installed on the machine (fonts-nanum) under the
// face's name, and the fonts' licence beside them. "Lucida Console" needs no file: the
// platform's substitute serves it.
#pragma once

#include <string>

// Writes the fonts into `folder`\Font; returns how many. Throws std::runtime_error
// when an installed font is missing.
int WriteGameFonts(const std::string& folder);
