// The match's item and event-object data: the question box ".\Meshs\Item\question.zga",
// the beans ".\Meshs\Item\bean.zga" (bean and gold bean, each with its spinning motion),
// the glow ".\Effects\beaneff.zga" and the 100-ton block ".\StaticObjects\cube_100t.zga"
// (its mesh, its five motions and its three crack textures); and the item bar's
// pictures of ".\Textures\ingameui.zga": the item icons and the bar's frame cells.
#pragma once

#include <string>
#include <vector>

#include "imagegen.h"
#include "zgawriter.h"

// How high the 100-ton block's rise motion lifts it, and the block's half width.
constexpr float kHundredTonRise = 8.0f;
constexpr float kHundredTonHalf = 2.0f;
// How high over the ground a block's spawn frame hangs: the block's motions stand it on
// the ground that far below its frame, where the crash fires its crack and dust.
constexpr float kHundredTonHang = 15.0f;

// Draws the bar's frame cells, (251, 0)-(323, 63) and (330, 0)-(376, 41), into the
// in-game picture.
void DrawItemBarCells(imagegen::Pixels& picture);
// The item icons as members of the in-game archive's "Textures" folder.
std::vector<ZgaNode> ItemIconFiles();
// The colour an item kind's icon is painted in (ARGB).
uint32_t ItemIconColour(int kind);

void WriteMatchItemArchives(const std::string& folder);
