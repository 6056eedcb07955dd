// Animated textures: texture frames shown one after another at a frame rate, looping
// or stopping at the last. The object carries a copy of its current frame's texture
// fields, so it is bound and described like a texture. Frames are shared textures.
#pragma once

#include "vyrtexture.h"

// An animated texture, description "VYRIANIMTEXTURE". The program reads the kind id,
// position, last frame index, frame rate and loop fields directly and writes the
// position; they keep this order and width.
struct VYRIANIMTEXTURE {
  KZINTERFACE header;
  VYRTEXTUREFIELDS fields;  // the current frame's; all zero while there is none
  float position;           // its whole part is the frame shown
  float last_frame;         // frame count - 1
  float frames_per_second;  // 24 unless set
  int loop;                 // 1 wraps to the first frame, 0 stops at the last
  __KZARRAY* frames;        // the frame textures, one reference each
  D3DCOLOR sub_color;       // colour key of the frames loaded next; 0 = none
  int alpha;                // 0 to 255, for the caller's drawing; 127 unless set
};

// Lines of a script and the length of a frame's full name that are read.
#define VYR_ANIM_SCRIPT_LINE 259u
#define VYR_ANIM_FRAME_PATH 247u

// An empty animated texture; 0 when memory runs out (error 0x1000B for the frame
// array).
VYRAPI int VYRCreateAnimTexture(void** out);
// One with the given colour key and alpha, whose frames are the named files (up to a
// null name or `count`), loaded as shared textures; 1 once the object exists.
VYRAPI int VYRLoadAnimTexture(void** out, __KZZGA* archive, const char** file_names, DWORD count, D3DCOLOR sub_color,
                              int alpha);
// One described by a script (read from the archive, or the disk when null) of lines
//   FILE=<name>      a frame: `directory` followed by the name, as a shared texture
//   FPS=<decimal>    frames per second
//   SUBCOLOR=<hex>   colour key of the FILE lines after it
//   ALPHA=<hex>      alpha (its low 8 bits)
// with blanks ignored, "#" starting a comment, and frames that fail to load (or whose
// full name is longer than VYR_ANIM_FRAME_PATH) skipped. The object stays in out even
// when the script cannot be read (then 0).
VYRAPI int VYRLoadAnimTextureEx(void** out, __KZZGA* archive, const char* script_name, const char* directory);
VYRAPI int VYRCloseAnimTexture(void* animation);
// VYROBJEVENT_CLOSE closes it; 1 for every code, 0 for null.
VYRAPI int VYREventAnimTexture(void* animation, DWORD code, KZITEM parameter);
// Appends the file as a shared texture with the object's colour key.
VYRAPI int VYRAnimTextureLoadFrame(VYRIANIMTEXTURE* animation, __KZZGA* archive, const char* file_name);
// Appends a texture, taking one reference to it.
VYRAPI int VYRAnimTextureAddFrame(VYRIANIMTEXTURE* animation, void* texture);
// Advances the position by frames per second x elapsed seconds and shows its frame:
// past the last frame a looping animation starts over at 0, another stops on the
// last frame and answers 0. 0 also without object or frames. A position outside the
// frames (negative, or not a number) shows the nearest end frame.
VYRAPI int VYRAnimTextureUpdate(VYRIANIMTEXTURE* animation, float elapsed);
