// The game program's own pictures: ".\Textures\intro.zga" (the loading pictures: the
// screen in the top 1024 x 768 texels of a 1024-texel square, the loading bar's image at
// (35, 780)-(345, 845); the intro's background and character, and the splash's logo
// under ".\Textues\") and "Brallox.ico" beside the program (the window's icon).
#pragma once

#include <string>

#include "imagegen.h"

// The splash's logo, stretched over the whole client area: the game's name beside its
// robot, an egg with a visor, on a white faintly blue.
imagegen::Pixels LogoPicture();

// The intro's background, dusk over a floor, and the figure that fades in over it to half
// its strength: the game's robot (the first mechro and avatar) standing on the right,
// clear round it.
imagegen::Pixels IntroBackgroundPicture();
imagegen::Pixels IntroFigurePicture();

// Writes both into `folder`; returns the number of loading pictures.
int WriteGameProgramData(const std::string& folder);
