// The player character's overlay rules as functions of its values: the start-of-match
// drop and its pictures over time, the blink after a revival, the status picture's fade,
// where the pick-up flash sits and how the character pass shows the body.
#pragma once

#include "kzdef.h"

// The map frame a character of room slot `slot` (0 to 15) starts at, "ch01" to "ch16";
// 0 for a slot outside the table (`out` is then empty).
int PcSpawnFrameName(INT slot, char out[8]);

// The start pictures, in the order the character loads them.
enum PcStartPicture : INT {
  PC_START_PICTURE_READY = 0,  // "start01.png"
  PC_START_PICTURE_WAIT = 1,   // "start02.png"
  PC_START_PICTURE_GO = 2,     // "start03.png"
};

// The start picture while the match is awaited: the first two alternate every 0.25 s.
INT PcWaitingPicture(float state_time);

// The start picture of the match's start at `t` seconds: which one, and its half width
// and half height in pixels around the centre of the client area (0 by 0: collapsed).
struct PcStartSign {
  INT picture;
  float half_width;
  float half_height;
};
PcStartSign PcStartSignAt(float t);

// The drop from the start craft at `t` seconds of the start pose: the camera's height
// offset and field-of-view factor (each only where `set_*` is 1), the height the
// character stands at (only where `set_height` is 1) and whether the craft is due.
struct PcStartDrop {
  int set_camera_height;
  float camera_height;
  int set_fov;
  float fov;
  int set_height;
  float height;
  int craft;
};
PcStartDrop PcStartDropAt(float t);

// The character's transparency while its down time runs (0 to 255).
INT PcBlinkAlpha(float down_time);

// The status picture's alpha `elapsed` seconds after it was shown: it fades in linearly
// to `maximum` over `fade` seconds (at once without a fade time).
INT PcStatusAlpha(float elapsed, float fade, INT maximum);

// Where the pick-up flash fires, relative to the character, and its scale.
struct PcPickupPlace {
  float x, y, z;
  float scale;
};
PcPickupPlace PcPickupPlaceFor(INT state, INT grown, INT shrunk);

// How the character pass shows the body: not at all, only the transformation body, at a
// transparency (blended), or alpha-tested.
enum PcBodyShow : INT {
  PC_BODY_HIDDEN = 0,
  PC_BODY_FORM_ONLY = 1,
  PC_BODY_BLENDED = 2,
  PC_BODY_TESTED = 3,
};
struct PcBodyLook {
  INT enabled;
  INT frozen;
  INT chicken;
  INT body_form;
  float spin_time;
  INT invisible;
  INT local;
  INT start_view;  // the start view is fading the body in over `state_time`
  float state_time;
  INT flash;
  float flash_time;
  float flash_length;
};
// The way to show the body and, when blended, its transparency.
PcBodyShow PcBodyShowFor(const PcBodyLook& look, INT* alpha);
