// The special attack's hammer: ".\Effects\S_attack_hm.zga" with the eleven meshes the
// hammer loads, by the names it asks for. Most lie under ".\Effects\"; the stones (with
// their motion), the limit ring and the range marker under the singular ".\Effect\".
// Every mesh but the hammer's own is a box of one vertex colour; the limit ring's picture
// lies under ".\Effect\" and the range marker's under ".\Effects\", where the hammer
// looks for each. And the cut-in's pictures, ".\Textures\S_attack_UI.zga", drawn over
// the match: the caption, the attacking robot, the racing strip and the corner burst.
#pragma once

#include <cstdint>
#include <string>

#include "imagegen.h"
#include "modelwriter.h"

// The limit ring's and the range marker's picture, laid flat on the floor: a ring of
// `colour` at the rim of a clear kMarkerSide square (from kMarkerBand of the radius out),
// a faint floor of kMarkerFloorAlpha inside it, nothing outside.
constexpr uint32_t kMarkerSide = 64;
constexpr float kMarkerBand = 0.85f;
constexpr uint32_t kMarkerFloorAlpha = 0x30;
constexpr uint32_t kLimitColour = 0xFFFF4040u;
constexpr uint32_t kRangeColour = 0xFF40FF60u;
imagegen::Pixels MarkerRingPicture(uint32_t colour);

// The hammer the owner's hand carries, its frame "Ef_hammer" at the grip: a thin handle
// up to kHeadBottom and the head across its top, so the robot holding it stays in sight.
constexpr float kHandleHalf = 0.05f;
constexpr float kHeadBottom = 1.3f;
modelwriter::Model HammerModel();

// The cut-in's pictures: the robot of picture index 1 to 15 (clear around it, drawn
// over the racing strip), the caption's words, the strip (opaque: it is drawn without
// blending) and the corner's burst.
constexpr uint32_t kCutInCharacterWidth = 512, kCutInCharacterHeight = 256;
constexpr uint32_t kCutInWordColour = 0xFFFFE040u;
imagegen::Pixels CutInCharacterPicture(size_t index);
imagegen::Pixels CutInCaptionPicture();
imagegen::Pixels CutInStripPicture();
imagegen::Pixels CutInCornerPicture();

std::string SpecialAttackArchive();
void WriteSpecialAttackArchive(const std::string& folder);
