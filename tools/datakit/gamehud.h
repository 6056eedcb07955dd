// The match HUD's pictures, drawn at the texel sizes and cells the board, the score
// pop-up and the radar read, with their words written out so that a screenshot shows
// which banner or word is up: the board's cells on ".\Textures\ingameui.png" and its
// further sheets of ".\Textures\ingameui.zga" (weapon icons, respawn panel and bar,
// tips, kill icons, banners, reload sign); the ice warning in
// ".\Effects\q_e_icemesh.zga"; the score words and the input line's picture in
// ".\Textures\SceneEffect.zga"; ".\Effects\dashscreen.zga"; ".\Textures\radar.zga".
#pragma once

#include <string>
#include <vector>

#include "imagegen.h"
#include "zgawriter.h"

// A screen rectangle of the HUD (left, top, right, bottom).
struct HudRect {
  int left, top, right, bottom;
};
// The portrait frame and the special gauge's fill lie at (0, kHudPortraitTop), 147 by 140,
// under the item bar's large slot, the booster bar's foot and the HP bar's start: their
// pictures are clear over these rectangles.
constexpr int kHudPortraitTop = 628, kHudPortraitWidth = 147, kHudPortraitHeight = 140;
const std::vector<HudRect>& PortraitWindows();
// The rounds panel (800, 641, 128 wide) draws its plate this wide: the large arm slot
// (from x 920) and the counter's icon (from x 926) lie over the rest.
constexpr int kRoundsPlateWidth = 118;
// The small arm slots' frames (82 wide, 68 apart) draw their plates this wide. Their cell
// (600, 0)-(682, 72) ends two texels into the large slot's (680, 0)-(780, 92).
constexpr int kSmallSlotPlateWidth = 68;
constexpr int kSmallSlotCellRight = 682;

// Paints the board's cells on the in-match sheet (1024 by 1024); the sheet's other
// cells are painted over them.
void PaintHudBoardCells(imagegen::Pixels& sheet);
// The board's further sheets, members of ".\Textures\ingameui.zga".
std::vector<ZgaNode> HudBoardPictures();
// Writes the HUD's archives below `folder`; the ice and scene-effect archives are
// written again with the HUD's members, so this runs after the status effects.
void WriteHudArchives(const std::string& folder);
