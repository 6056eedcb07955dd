// The avatar selection's data: ".\Textures\avatarsel.zga" (the backdrop, the plate
// sheet and the choice panel with its buttons' hover and pressed cells),
// ".\Meshs\Character\select_egg.zga" (the egg and the hatching effects: the broken
// shell, six clouds and the burst, each a flat card with a picture of its own) and
// ".\Animations\select_egg_motions.zga" (their motions: the egg's wobble, the burst's
// swell and each cloud's drift).
#pragma once

#include <string>

// Writes the three archives below `folder`.
void WriteAvatarSelectArchives(const std::string& folder);
