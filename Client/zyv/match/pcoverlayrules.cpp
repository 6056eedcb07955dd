/*
 * Turns clocks and status flags into what is drawn of a character: frame names, sign sizes, camera
 * offsets and alphas. The functions work from their arguments alone and keep nothing between
 * calls, so the caller owns the clocks and may ask for moments in any order. In the sign and the
 * drop the stretches of time are tested from earliest to latest, so a later branch relies on the
 * earlier ones having returned.
 */
#include "match/pcoverlayrules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

const int kSpawnFrames = 16;
const float kWaitBlink = 0.25f;
// The start sign: closes, opens on the next picture, grows, then is gone.
const float kSignHalfWidth = 256.0f;
const float kSignHalfHeight = 64.0f;
const float kSignTurn = 0.3f;
const float kSignGrowFrom = 0.6f;
const float kSignGone = 1.0f;
const float kSignGrowth = 8.0f;
// The drop: the camera comes down first, then the character falls out of the craft.
const float kDropCameraTop = 7.0f;
const float kDropCameraSpeed = 2.0f;
const float kDropFallFrom = 1.5f;
const float kDropLanded = 3.5f;
const float kDropEnd = 4.0f;
const float kDropFallSpeed = 2.0f;
const float kDropFov = 0.5f;
const float kDropFovNarrowing = 10.0f;
// A blink runs once a second: it fades out over most of it and back in at its end.
const float kBlinkFadeOutRate = 1.43f;
const float kBlinkFadeInRate = 3.3f;
const float kBlinkFadeInFrom = 0.7f;
const float kBlinkDepth = 150.0f;
const int kBlinkLowest = 105;
const int kOpaque = 255;
// Invisible to the others, the local player still sees himself faintly.
const INT kInvisibleLocalAlpha = 150;
const float kSpinFormFrom = 0.5f;
const float kStartViewFade = 1.5f;

}  // namespace

int PcSpawnFrameName(INT slot, char out[8]) {
  out[0] = '\0';
  // The range check keeps the number at two digits, so "ch16" and its terminator fit the 8 bytes.
  if (slot < 0 || slot >= kSpawnFrames) return 0;
  snprintf(out, 8, "ch%02d", static_cast<int>(slot) + 1);
  return 1;
}

INT PcWaitingPicture(float state_time) {
  // Rounding down, not towards zero, keeps the steps even: 0.3 s is step 1 and shows the second
  // picture.
  const long step = static_cast<long>(std::floor(state_time / kWaitBlink));
  return step % 2 == 0 ? PC_START_PICTURE_READY : PC_START_PICTURE_WAIT;
}

PcStartSign PcStartSignAt(float t) {
  if (t < kSignTurn) return {PC_START_PICTURE_READY, kSignHalfWidth * (1.0f - t / kSignTurn), kSignHalfHeight};
  // Opening takes as long as closing, 0.3 s, so at 0.45 s the half width is 128 and at 0.6 s the
  // full 256.
  if (t < kSignGrowFrom) return {PC_START_PICTURE_GO, kSignHalfWidth * (t - kSignTurn) / kSignTurn, kSignHalfHeight};
  if (t < kSignGone) {
    // Grows from 1 at 0.6 s to nearly 4.2 just before 1 s.
    const float grow = 1.0f + kSignGrowth * (t - kSignGrowFrom);
    return {PC_START_PICTURE_GO, kSignHalfWidth * grow, kSignHalfHeight * grow};
  }
  return {PC_START_PICTURE_GO, 0.0f, 0.0f};
}

PcStartDrop PcStartDropAt(float t) {
  PcStartDrop drop = {};
  if (t <= kDropFallFrom) {
    drop.set_camera_height = 1;
    // Sinks from 7 to 4 in the first 1.5 s; once the fall begins the offset is 0.
    drop.camera_height = kDropCameraTop - kDropCameraSpeed * t;
    return drop;
  }
  if (t > kDropEnd) return drop;
  drop.set_fov = 1;
  // Goes on narrowing after the landing, from 0.5 at 1.5 s to 0.25 at 4 s.
  drop.fov = kDropFov - (t - kDropFallFrom) / kDropFovNarrowing;
  drop.set_height = 1;
  if (t <= kDropLanded) {
    drop.craft = 1;
    drop.set_camera_height = 1;
    drop.camera_height = 0.0f;
    // Falls from 4 to 0 between 1.5 and 3.5 s; after that the zeroed height with set_height at 1
    // keeps the character down.
    drop.height = (kDropLanded - t) * kDropFallSpeed;
  }
  return drop;
}

// The subtracted and the added term are cut to whole steps before they are applied.
INT PcBlinkAlpha(float down_time) {
  const float f = down_time - std::floor(down_time);
  const int tenths = static_cast<int>(f * 10.0f);
  if (tenths < 7) {
    // At f = 0.5 the term is 107.25, cut to 107, which gives 148. The cap stops the alpha falling
    // below 105.
    return kOpaque - static_cast<INT>(kBlinkDepth * std::min(kBlinkFadeOutRate * f, 1.0f));
  }
  return kBlinkLowest + static_cast<INT>(kBlinkDepth * std::min(kBlinkFadeInRate * (f - kBlinkFadeInFrom), 1.0f));
}

INT PcStatusAlpha(float elapsed, float fade, INT maximum) {
  // Tested first, so a fade of 0 never reaches the division below.
  if (fade <= 0.0f || elapsed >= fade) return maximum;
  if (elapsed <= 0.0f) return 0;
  return std::min(maximum, static_cast<INT>(static_cast<float>(maximum) * elapsed / fade));
}

PcPickupPlace PcPickupPlaceFor(INT state, INT grown, INT shrunk) {
  // These states come before the size, so a grown character in state 3 still gets scale 1.
  if (state >= 2 && state <= 5) return {0.0f, 1.0f, 0.5f, 1.0f};
  if (grown != 0) return {0.0f, 3.0f, 1.5f, 3.0f};
  if (shrunk != 0) return {0.0f, 0.4f, 0.2f, 0.35f};
  return {0.0f, 0.5f, 0.5f, 1.0f};
}

PcBodyShow PcBodyShowFor(const PcBodyLook& look, INT* alpha) {
  *alpha = kOpaque;
  if (look.enabled == 0 || look.frozen != 0 || look.chicken != 0) return PC_BODY_HIDDEN;
  // Stands before the invisibility test, so the transformation body shows even for an invisible
  // character.
  if ((look.body_form == 1 || look.body_form == 2) && look.spin_time > kSpinFormFrom) return PC_BODY_FORM_ONLY;
  if (look.invisible != 0) {
    if (look.local == 0) return PC_BODY_HIDDEN;
    *alpha = kInvisibleLocalAlpha;
    return PC_BODY_BLENDED;
  }
  // Halfway, at 0.75 s, the alpha is 127; it stays within 0 to 255 for a state_time of 0 to 1.5.
  if (look.start_view != 0) {
    *alpha = static_cast<INT>(look.state_time / kStartViewFade * kOpaque);
    return PC_BODY_BLENDED;
  }
  // A flash without a length falls through to the alpha-tested body, which also avoids dividing by
  // 0.
  if (look.flash != 0 && look.flash_length > 0.0f) {
    *alpha = static_cast<INT>(look.flash_time / look.flash_length * kOpaque);
    return PC_BODY_BLENDED;
  }
  return PC_BODY_TESTED;
}
