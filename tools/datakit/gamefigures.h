// The egg-robot figure's data: bodies, avatars with their face pictures, helmets, back
// items, goggles, hands and weapons, the transformation bodies, and their motion sets.
// One generated mesh per family, written under every name its table holds, tinted by
// the index and with its main mesh frame named after the member (so a test can tell
// which entry loaded); every part carries the frames the figure's bindings name.
#pragma once

#include <cstdint>
#include <string>

#include "vyrwriters.h"

// Writes the figure's mesh and motion archives below `folder`.
void WriteFigureArchives(const std::string& folder);

// Writes the item models the shop, the inventory and the tooltips show: punches, helmet
// items, goggles, back items, the present archive's font, use and box models and the
// event presents, each tinted by its model number, with the part models' frames.
void WriteItemArchives(const std::string& folder);

// A motion file of `name` whose motions hold `frame` still, as many as the figure's sets.
std::string FigureMotionFile(const std::string& name, const std::string& frame);

// The colours the figure's models are painted in: the body (and fists) of mechro body
// `body` (0 based), the head of avatar `avatar`, the helmet it wears, and its plain face.
struct FigurePaint {
  uint32_t body, head, helmet, face;
};
FigurePaint FigurePaintOf(int body, int avatar);

// The match body's motions (root frame "Bip01"): all hold still but the boost's, motion
// kBoostStartMotion (played once as the boost starts: a crouch and a spring) and
// kBoostRiseMotion (looped while the robot rises: a forward lean that sways).
constexpr int kBoostStartMotion = 6, kBoostRiseMotion = 7;
vyrwriters::Animation BodyMotionAnimation(const std::string& name);
