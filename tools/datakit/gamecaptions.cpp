#include "gamecaptions.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

#include "gamepaint.h"

namespace gamecaptions {

namespace {

// Captions by picture, in the order the screens address the buttons on it.
const std::map<std::string, std::vector<std::string>>& Table() {
  static const std::map<std::string, std::vector<std::string>> table = {
      // The common frame: the bottom menu, the dialogs' buttons, the own-information sign.
      {"Menu.png", {"Home", "Rooms", "Play", "Shop", "Items", "Factory", "Friends", "Find", "Options", "Quit"}},
      {"P_gameend.png", {"OK", "Cancel"}},
      {"P_notice.png", {"OK"}},
      {"ui_pop_button.png", {"OK", "Cancel"}},
      {"P_option.png", {"Close"}},
      {"Bottom.png", {"i"}},
      {"P_findFriend.png", {"OK", "Cancel"}},
      // The messenger: page arrows, the five actions, close; the user information; the pop-ups.
      {"Messenger.png", {"<", ">", "Delete", "Invite", "Follow", "Info", "Find", "X"}},
      {"P_userinfo.png", {"Close", "Add"}},
      {"ui_pop_messenger.png", {"OK", "Cancel"}},
      // The lobby: four list options, the kind tabs, the quick buttons, create, the page
      // arrows, and the create-room dialog's buttons.
      {"Lobby_btn.png",
       {"Channel 1", "Channel 2", "Channel 3", "Channel 4", "Normal", "Push", "Quick join", "Quick room",
        "Create room"}},
      {"ui_lobby_button.png", {"<", ">"}},
      {"Room_pop.png",
       {"OK", "Cancel", "Single", "Teams", "Create a room", "Room name", "Mode", "Players", "Time", "Password"}},
      {"P_password.png", {"Password"}},
      // The room: ready and start, the inventory and invitation buttons, the modes, a
      // seat's information and kick signs, the map panel's OK.
      {"Room_btn.png", {"Ready", "Start", "Items", "Invite", "Single", "Teams", "i", "x"}},
      {"P_Mapselect.png", {"OK"}},
      // The shop: own look, buy, present, the six category tabs, the page arrows; its
      // windows' OK and cancel.
      {"Shop_btn.png", {"My look", "Buy", "Present", "Avatar", "Robot", "Punch", "Helmet", "Goggles", "Bag", "<", ">"}},
      {"P_buy.png", {"OK", "Cancel"}},
      {"P_itemConfirm.png", {"OK", "Cancel"}},
      {"P_itemConflict.png", {"OK", "Cancel"}},
      {"P_shop.png", {"OK"}},
      // The inventory: back to the room, the five item tabs, presents, delete, page arrows;
      // the present and use-item panels.
      {"Inven_bg.png", {"Back"}},
      {"Inven_btn.png", {"Avatar", "Robot", "Punch", "Gear", "Use", "Presents", "Delete", "<", ">"}},
      {"P_Present.png", {"Accept", "Decline"}},
      {"P_Consumable.png", {"Use", "Close"}},
      // The bean factory: choose a robot, load beans, start, stop; its panel and pop-ups.
      {"Factory_btn.png", {"Choose", "Beans", "Start", "Stop"}},
      {"Factory_pop.png", {"OK", "Close", "<", ">", "Remove"}},
      {"P_useRemove.png", {"OK", "Cancel"}},
      {"P_insertBean.png", {"OK", "Cancel"}},
      // The avatar selection's two choices and the panel's question.
      {"P_avatarChoice.png", {"This one", "This one", "Choose your avatar"}},
      // The picture upload's send and cancel.
      {"sendIMGbtn.png", {"Send"}},
      {"cancelIMGbtn.png", {"Cancel"}},
      // The result screen's continue button and the tutorial book's page arrows.
      {"Result_btn.png", {"Continue"}},
      {"Tutorial_btn.png", {"<", ">"}},
  };
  return table;
}

constexpr uint32_t kColourKey = 0xFFFFFFFFu;
constexpr uint32_t kNearWhite = 0xFFFEFEFEu;

// The bold design of the family the game's main face is made from.
const char kFace[] = "/usr/share/fonts/truetype/nanum/NanumSquareB.ttf";

class Face {
 public:
  Face() {
    if (FT_Init_FreeType(&library_) != 0 || FT_New_Face(library_, kFace, 0, &face_) != 0)
      throw std::runtime_error(std::string(kFace) + " cannot be read (fonts-nanum, scripts/install-deps.sh)");
  }
  ~Face() {
    FT_Done_Face(face_);
    FT_Done_FreeType(library_);
  }
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;

  FT_Face Sized(int pixel_height) {
    FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixel_height));
    return face_;
  }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

Face& TheFace() {
  static Face face;
  return face;
}

std::u32string Decode(const std::string& utf8) {
  std::u32string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    const int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    char32_t code = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra && i + k < utf8.size(); ++k) code = (code << 6) | (utf8[i + k] & 0x3F);
    out.push_back(code);
    i += extra + 1;
  }
  return out;
}

int Advance(FT_Face face, const std::u32string& text) {
  int width = 0;
  for (char32_t c : text)
    if (FT_Load_Char(face, c, FT_LOAD_DEFAULT) == 0) width += static_cast<int>(face->glyph->advance.x >> 6);
  return width;
}

void Blend(imagegen::Pixels& p, int x, int y, uint32_t colour, int coverage) {
  if (x < 0 || y < 0 || x >= static_cast<int>(p.width) || y >= static_cast<int>(p.height) || coverage <= 0) return;
  const uint32_t back = p.At(x, y);
  const int a = static_cast<int>(colour >> 24) * coverage / 255;
  auto mix = [&](int shift) {
    const int f = (colour >> shift) & 0xFF, b = (back >> shift) & 0xFF;
    return static_cast<uint32_t>((f * a + b * (255 - a)) / 255) << shift;
  };
  const uint32_t alpha = std::max<uint32_t>(back >> 24, static_cast<uint32_t>(a));
  const uint32_t texel = (alpha << 24) | mix(16) | mix(8) | mix(0);
  // The screens load their pictures with opaque white as the colour key: a white texel
  // would show as a hole in the letter.
  p.Set(x, y, texel == kColourKey ? kNearWhite : texel);
}

void Glyphs(imagegen::Pixels& p, FT_Face face, const std::u32string& text, int x, int baseline, uint32_t colour) {
  for (char32_t c : text) {
    if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot slot = face->glyph;
    for (unsigned row = 0; row < slot->bitmap.rows; ++row)
      for (unsigned column = 0; column < slot->bitmap.width; ++column)
        Blend(p, x + slot->bitmap_left + static_cast<int>(column), baseline - slot->bitmap_top + static_cast<int>(row),
              colour, slot->bitmap.buffer[row * slot->bitmap.pitch + column]);
    x += static_cast<int>(slot->advance.x >> 6);
  }
}

}  // namespace

std::string Find(const std::string& picture, int index) {
  const auto found = Table().find(picture);
  if (found == Table().end() || index < 0 || index >= static_cast<int>(found->second.size())) return {};
  return found->second[static_cast<size_t>(index)];
}

namespace {

// Where a line of text goes in a rectangle: its face sized to fit and its pen position.
struct Placed {
  FT_Face face;
  int x;
  int baseline;
};

Placed Place(const std::u32string& text, int left, int top, int right, int bottom, int pixel_height, int margin,
             bool centred) {
  const int room = right - left - 2 * margin;
  int height = std::min(pixel_height, bottom - top - 2);
  FT_Face face = TheFace().Sized(height);
  while (height > 7 && Advance(face, text) > room) face = TheFace().Sized(--height);
  const int width = Advance(face, text);
  const int ascent = static_cast<int>(face->size->metrics.ascender >> 6);
  const int descent = static_cast<int>(-face->size->metrics.descender >> 6);
  const int x = centred ? left + (right - left - width) / 2 : left + margin;
  return {face, x, top + (bottom - top - (ascent + descent)) / 2 + ascent};
}

void Shadowed(imagegen::Pixels& p, const std::u32string& text, const Placed& at, uint32_t colour) {
  Glyphs(p, at.face, text, at.x + 1, at.baseline + 1, 0xC0101018u);  // so light text reads on light faces
  Glyphs(p, at.face, text, at.x, at.baseline, colour);
}

}  // namespace

void Text(imagegen::Pixels& p, const std::string& utf8, int left, int top, int right, int bottom, uint32_t colour,
          int pixel_height) {
  const std::u32string text = Decode(utf8);
  if (text.empty()) return;
  Shadowed(p, text, Place(text, left, top, right, bottom, pixel_height, 2, true), colour);
}

void LeftText(imagegen::Pixels& p, const std::string& utf8, int left, int top, int right, int bottom, uint32_t colour,
              int pixel_height) {
  const std::u32string text = Decode(utf8);
  if (text.empty()) return;
  Shadowed(p, text, Place(text, left, top, right, bottom, pixel_height, 0, false), colour);
}

void OutlinedText(imagegen::Pixels& p, const std::string& utf8, int left, int top, int right, int bottom,
                  uint32_t colour, int pixel_height, int rim) {
  const std::u32string text = Decode(utf8);
  if (text.empty()) return;
  const Placed at = Place(text, left, top, right, bottom, pixel_height, rim + 2, true);
  for (int dy = -rim; dy <= rim; ++dy)
    for (int dx = -rim; dx <= rim; ++dx)
      if (dx * dx + dy * dy <= rim * rim) Glyphs(p, at.face, text, at.x + dx, at.baseline + dy, gamepaint::kOutline);
  Glyphs(p, at.face, text, at.x, at.baseline, colour);
}

void Caption(imagegen::Pixels& p, const std::string& caption, int left, int top, int right, int bottom, State state) {
  if (caption.empty()) return;
  const int height = std::clamp((bottom - top) * 11 / 20, 9, 18);
  const int shift = state == State::kPressed ? 1 : 0;
  const uint32_t colour = state == State::kHover ? 0xFFFFF08Cu : state == State::kDisabled ? 0xFFA0A0A0u : 0xFFFFFFFFu;
  // Clear of the cell's outline by a few texels, so no caption touches its button's edge.
  const int inset = std::min(kCaptionInset, (right - left) / 8);
  Text(p, caption, left + inset + shift, top + shift, right - inset + shift, bottom + shift, colour, height);
}

void Label(imagegen::Pixels& p, const std::string& picture, int index, int left, int top, int right, int bottom,
           State state) {
  Caption(p, Find(picture, index), left, top, right, bottom, state);
}

void Rest(imagegen::Pixels& p, const std::string& picture, int index, int left, int top, int width, int height,
          uint32_t colour) {
  gamepaint::Box(p, left, top, left + width, top + height, colour);
  Label(p, picture, index, left, top, left + width, top + height, State::kNormal);
}

void HoverPressed(imagegen::Pixels& p, const std::string& picture, int index, int left, int top, int width, int height,
                  uint32_t colour) {
  gamepaint::Box(p, left, top, left + width, top + height, colour + 0x00202020u);
  Label(p, picture, index, left, top, left + width, top + height, State::kHover);
  gamepaint::Box(p, left, top + height, left + width, top + 2 * height, colour - 0x00101010u);
  Label(p, picture, index, left, top + height, left + width, top + 2 * height, State::kPressed);
}

}  // namespace gamecaptions
