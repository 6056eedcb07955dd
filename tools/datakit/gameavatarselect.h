// The avatar selection's data: ".\Textures\avatarsel.zga" (the backdrop, the plate
// sheet and the choice panel with its buttons' hover and pressed cells),
// ".\Meshs\Character\select_egg.zga" (the egg and the hatching effects: the broken
// shell, six clouds and the burst, each a flat card with a picture of its own) and
// ".\Animations\select_egg_motions.zga" (their motions: the egg's wobble, the burst's
// swell and each cloud's drift).
#pragma once

#include <cstdint>
#include <string>

#include "imagegen.h"

// The choice panel (620 by 400 at the picture's top left) and its buttons' hover and
// pressed cells to its right. Over each avatar's button, in the rectangle from
// kPortraitLefts[k] and kPortraitTop, kPortraitWidth by kPortraitHeight, its portrait: the
// avatar's head with its face and helmet, painted in its models' colours.
constexpr int kPortraitLefts[2] = {110, 390};
constexpr int kPortraitTop = 70, kPortraitWidth = 113, kPortraitHeight = 240;
imagegen::Pixels ChoicePanelPicture();

// The plate the chosen avatar stands on, at kPlateArea (left, top, right, bottom) of
// ".\Textures\AvatarSel_btn.png", drawn 1:1 at (295, 520) over the avatar's preview: a
// pedestal whose surface starts at row kPlateSurfaceTop and clear above it. The preview's
// avatar, once arrived, reaches down to screen row 580 (row 609 of the sheet): only its
// last rows stand behind the surface's back edge, as on it.
constexpr int kPlateArea[4] = {0, 549, 438, 679};
constexpr int kPlateSurfaceTop = 605;
imagegen::Pixels PlatePicture();

// The egg that slides in to hatch, on its card: one egg standing on its broad end,
// shaded as lit from above left, its rim soft, clear round it.
constexpr uint32_t kEggSide = 256;
imagegen::Pixels EggPicture();

// Writes the three archives below `folder`.
void WriteAvatarSelectArchives(const std::string& folder);
