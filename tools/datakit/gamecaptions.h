// The words on the kit's buttons, tabs and menu entries. One table holds them, keyed by
// picture name and the button's place on that picture, so a translation changes the
// table alone; the kit draws them into every state picture of the button in the game's
// own face (the Nanum fonts it installs under Font/).
#pragma once

#include <cstdint>
#include <string>

#include "imagegen.h"

namespace gamecaptions {

enum class State { kNormal, kHover, kPressed, kDisabled };

// The caption of button `index` of `picture` ("Menu.png", 3); empty when it has none.
std::string Find(const std::string& picture, int index);

// Text centred in [left, right) x [top, bottom), at most `pixel_height` high and made
// smaller until it fits the width, with a dark shadow so it reads on any shade.
void Text(imagegen::Pixels& p, const std::string& utf8, int left, int top, int right, int bottom, uint32_t colour,
          int pixel_height);

// Text placed as Text places it but starting at `left`, for words lined up with the
// screen's own left-aligned texts.
void LeftText(imagegen::Pixels& p, const std::string& utf8, int left, int top, int right, int bottom, uint32_t colour,
              int pixel_height);

// Text centred as Text centres it, ringed by a dark rim `rim` texels wide, so it reads over
// any picture the game shows behind it.
void OutlinedText(imagegen::Pixels& p, const std::string& utf8, int left, int top, int right, int bottom,
                  uint32_t colour, int pixel_height, int rim);

// How far a caption's cell keeps its words from the cell's sides, past the text's own
// margin (less in narrow cells).
constexpr int kCaptionInset = 4;

// `caption` in a button's cell as `state` shows it: white, brighter yellow under the
// pointer, a texel lower when pressed, grey when disabled.
void Caption(imagegen::Pixels& p, const std::string& caption, int left, int top, int right, int bottom, State state);

// Button `index` of `picture`'s caption in its cell as `state` shows it.
void Label(imagegen::Pixels& p, const std::string& picture, int index, int left, int top, int right, int bottom,
           State state);

// A button's rest look where the screen draws no picture of its own for it (the
// backdrop under the button shows through): a box of `colour` at the button's place with
// its normal caption.
void Rest(imagegen::Pixels& p, const std::string& picture, int index, int left, int top, int width, int height,
          uint32_t colour);

// The hover and pressed cells of a button, `height` texels apart downwards from `top`.
void HoverPressed(imagegen::Pixels& p, const std::string& picture, int index, int left, int top, int width, int height,
                  uint32_t colour);

}  // namespace gamecaptions
