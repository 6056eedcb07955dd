// Where the in-match HUD board puts its widgets and which picture cells its operations
// switch between: every rectangle in client pixels of the 1024 by 768 window, every
// cell in picture pixels (left, top, right, bottom).
#pragma once

#include "vyrdef.h"

const char* const kHudUiArchive = ".\\Textures\\ingameui.zga";
const char* const kHudUiPicture = ".\\Textures\\ingameui.png";
const char* const kHudWeaponPicture = ".\\Textures\\weapon.png";
const char* const kHudRespawnPicture = ".\\Textures\\Respawn.png";
const char* const kHudGameTipPicture = ".\\Textures\\GameTip.png";
const char* const kHudPushTipPicture = ".\\Textures\\PushTip.png";
const char* const kHudBroadcastPicture = ".\\Textures\\Broadcast.png";
const char* const kHudHurryUpPicture = ".\\Textures\\txt_hurryup.png";
const char* const kHudTimeOutPicture = ".\\Textures\\txt_timeout.png";
const char* const kHudReloadPicture = ".\\Textures\\txt_reload.png";
const char* const kHudPointPicture = ".\\Textures\\point_number.png";
const char* const kHudIceArchive = ".\\Effects\\q_e_icemesh.zga";
const char* const kHudIcePicture = ".\\Effects\\ice_e_ui.png";
const char* const kHudDashArchive = ".\\Effects\\dashscreen.zga";
const char* const kHudDashPicture = ".\\Effects\\dashscreen.png";
const char* const kHudSceneArchive = ".\\Textures\\SceneEffect.zga";
const char* const kHudInputPicture = ".\\Textures\\Dead.tga";

#define HUD_ARM_SLOTS 4  // slots on the board; a player may have more arms
#define HUD_WEAPON_CELLS 20
#define HUD_FEED_ROWS 3
#define HUD_RANK_ROWS 8
#define HUD_SPECIAL_LEVELS 10
#define HUD_KILL_ICONS 5
#define HUD_NORMAL_TIPS 16
#define HUD_PUSH_TIPS 8

// A widget's place: top-left corner and size.
struct HudBox {
  float x, y, width, height;
};

struct HudArmSlotLayout {
  HudBox frame;
  __KZRECT frameCell;
  HudBox icon;
  HudBox badge;
  __KZRECT badgeCell;
};

// Slot 0 is the large slot of the selected arm; 1 to 3 show the arms after it.
const HudArmSlotLayout& HudArmSlot(int slot);

// The cell of weapon number 1 to 20 in the weapon picture; 0 for any other number,
// which has no icon.
int HudWeaponCell(int weapon, __KZRECT* out);
// The special gauge's fill at level 1 to 10; 0 for any other level.
int HudSpecialCell(int level, __KZRECT* out);
// The full sign's frames 0 to 2.
__KZRECT HudFullSignCell(int frame);
// The kill feed's icons 0 to 4; 0 for any other icon.
int HudKillIconCell(int icon, __KZRECT* out);
// The two frames of the ice warning and of the dash overlay.
__KZRECT HudIceCell(int frame);
__KZRECT HudDashCell(int frame);
// Tip t of a tip picture: 512 by 120 cells, eight to a column.
__KZRECT HudTipCell(int tip);
// The number of tips for a room kind (16 in kinds 0 and 1, 8 in kind 2), 0 for kinds
// without tips.
int HudTipCount(int room_kind);

struct HudRankRowLayout {
  HudBox icon;
  __KZRECT iconCell;
  HudBox text;
};
// Row 0 is the leader's larger row; rows 1 to 7 follow 33 pixels apart.
HudRankRowLayout HudRankRow(int row);
