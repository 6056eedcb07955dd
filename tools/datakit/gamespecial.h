// The special attack's hammer: ".\Effects\S_attack_hm.zga" with the eleven meshes the
// hammer loads, by the names it asks for. Most lie under ".\Effects\"; the stones (with
// their motion), the limit ring and the range marker under the singular ".\Effect\".
// Every mesh is a box of one vertex colour; the limit ring's picture lies under
// ".\Effect\" and the range marker's under ".\Effects\", where the hammer looks for each.
#pragma once

#include <cstdint>
#include <string>

#include "imagegen.h"

// The limit ring's and the range marker's picture, laid flat on the floor: a ring of
// `colour` at the rim of a clear kMarkerSide square (from kMarkerBand of the radius out),
// a faint floor of kMarkerFloorAlpha inside it, nothing outside.
constexpr uint32_t kMarkerSide = 64;
constexpr float kMarkerBand = 0.85f;
constexpr uint32_t kMarkerFloorAlpha = 0x30;
constexpr uint32_t kLimitColour = 0xFFFF4040u;
constexpr uint32_t kRangeColour = 0xFF40FF60u;
imagegen::Pixels MarkerRingPicture(uint32_t colour);

std::string SpecialAttackArchive();
void WriteSpecialAttackArchive(const std::string& folder);
