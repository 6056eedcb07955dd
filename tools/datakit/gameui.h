// The pictures of the UI controls, drawn at the texel sizes and positions the controls
// read: ".\Textures\commons.zga" (the combo box sheet, the two transition panels and the
// screens' common frame: bars, menu, cursor, dialogs and options panel, and the
// messenger's invitation, find and friend-request dialogs, and the bean factory's mechro
// panel), ".\Textures\messenger.zga"
// (the messenger's panel and rows, its user-information panel and its notice pop-up),
// ".\Textures\shop.zga" (the tooltip box, the shop's item tooltip panel, the weapon
// icons and the shop screen's pictures), ".\Textures\inventory.zga" (the inventory's
// background, buttons, marks, present and use-item panels, item tooltip panel and weapon
// icons) and
// ".\Textures\ingameui.zga" (the match's icons, panels and digit sheets),
// ".\Textures\ResultScene.zga" (the result screen's map backdrops, sheet and bingo
// board) and ".\Textures\Tutorial.zga" (the picture book's pages). Every sheet
// has power-of-two sides, as textures are made at such sizes and the controls address
// texels of the whole texture.
#pragma once

#include <cstdint>
#include <string>

#include "imagegen.h"

// The inks of the two teams' marks and scores in the match (team 0 blue, team 1 red, as
// the ranking and the gauges tell them).
constexpr uint32_t kTeamZeroInk = 0xFF78B4FFu;
constexpr uint32_t kTeamOneInk = 0xFFFF7878u;
// ".\Textures\ingameui.png": the HUD board's cells, the match's marks (the player's own
// at (380, 196), the teams' flags at (439, 196) and (498, 196), 59 texels square), the
// counter panel (557, 196)-(772, 279), which frames the own team's score, and the gauges.
imagegen::Pixels InGameUIPicture();
// The gauges' frames on that sheet, each drawn over its bar: slim housings round the bar's
// track, clear elsewhere, so no slab hides the arena beside the bars. A cell's texels
// stand 1:1 for the screen's pixels across the frame's thickness.
struct GaugeFrameCell {
  int left, top, right, bottom;
};
constexpr GaugeFrameCell kHpFrameMiddle{159, 200, 206, 280}, kHpFrameCap{218, 200, 274, 280};
constexpr GaugeFrameCell kBpFrameMiddle{0, 80, 88, 128}, kBpFrameCap{0, 0, 88, 68};
// The walls' thickness, outline included, and the housing's colour.
constexpr int kGaugeWall = 6;
constexpr uint32_t kGaugeHousing = 0xE0283850u;
// The HP bar (screen rows 696 to 711 under a frame from row 689) shows through rows 206
// to 224 of its frame; its end stands at column 228 of the cap, which closes it from 230.
constexpr int kHpTrackTop = 206, kHpTrackBottom = 224, kHpTrackEnd = 230;
// The BP bar (screen columns 65 to 80 under a frame from column 0) shows through columns
// 62 to 84; its top stands at row 59 of the cap, which closes it above row 57.
constexpr int kBpTrackLeft = 62, kBpTrackRight = 84, kBpTrackEnd = 57;
// ".\Textures\Top2.png" of the commons: the location titles, rows of 106 texels from
// these tops, as the screens' places pick them.
constexpr int kLocationTitleTops[] = {0, 120, 240, 350, 460, 580, 700};
imagegen::Pixels LocationTitlesPicture();

// ".\Textures\cursor.png" of the commons: the pointer at rest in the cell (0, 0)-(38, 48)
// and pressed in (60, 0)-(98, 48), an arrow ringed dark. The frame draws the cell at
// (x, y - 15) for the mouse at (x, y), so the arrow's tip is texel (0, 15) of its cell.
imagegen::Pixels CursorPicture();
// ".\Textures\Bottom.png" of the commons: the frame's bar in rows 260 to 426, the room's
// bar in rows 90 to 256 with the field its chat line is typed into.
imagegen::Pixels BottomBarPicture();
// The result screen's "Result_bg.png" (the summary's panel, the table's field and the chat
// field), "Result_btn.png" (rows, titles, medals, badges, digits) and "ui_bingoBg.png"
// (the event board with the comment's panel, its cells and the countdown's digits).
imagegen::Pixels ResultBackgroundPicture();
imagegen::Pixels ResultButtonsPicture();
imagegen::Pixels BingoBoardPicture();

// Writes the UI archives into "Textures" and "UI" below `folder`; returns their count.
int WriteUIArchives(const std::string& folder);
