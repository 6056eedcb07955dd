// The sprite the cube and arena effects make for their children: named, with the mesh
// loaded from its archive and its pictures from ".\Effects\".
#pragma once

#include "fx/zyvspritefx.h"

// A new sprite (null when it cannot be allocated); a missing archive or mesh leaves it
// without a model.
AnimatedSprite* NewMeshSprite(const char* name, const char* archive_name, const char* mesh);
// The child settings of `emitter` (grow, fade mode, alpha reference, alpha) on `child`.
void TakeChildSettings(const zyvSpriteFx& emitter, AnimatedSprite* child);
