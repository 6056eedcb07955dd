#include "gamefactory.h"

#include <vector>

#include "fxwriters.h"
#include "gamecaptions.h"
#include "gamefigures.h"
#include "imagegen.h"
#include "modelwriter.h"
#include "zgawriter.h"

namespace {

using imagegen::Pixels;

struct Rect {
  int left, top, right, bottom;
};

// A flat face with a dark rim one texel wide, so each cell reads as its own element.
void Face(Pixels& p, Rect r, uint32_t colour) {
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      const bool rim = x == r.left || y == r.top || x == r.right - 1 || y == r.bottom - 1;
      p.Set(static_cast<uint32_t>(x), static_cast<uint32_t>(y), rim ? 0xFF141418u : colour);
    }
}

using gamecaptions::State;

// A button's look in rows of `height` from `top`, each with the caption of button `index`
// of `picture`: `first` is the state of the top row, the next rows the states after it
// (normal, hover, pressed, disabled).
void StateColumn(Pixels& p, int left, int top, int width, int height, int states, uint32_t colour, const char* picture,
                 int index, State first = State::kNormal) {
  const uint32_t shades[4] = {colour, colour | 0x00303030u, colour & 0xFFA0A0A0u, 0xFF606060u};
  for (int s = 0; s < states; ++s) {
    const int state = static_cast<int>(first) + s;
    const Rect cell{left, top + s * height, left + width, top + (s + 1) * height};
    Face(p, cell, shades[state]);
    gamecaptions::Label(p, picture, index, cell.left, cell.top, cell.right, cell.bottom, static_cast<State>(state));
  }
}

// A button's rest look on the picture behind it.
void RestFace(Pixels& p, Rect r, uint32_t colour, const char* picture, int index) {
  Face(p, r, colour);
  gamecaptions::Label(p, picture, index, r.left, r.top, r.right, r.bottom, State::kNormal);
}

// Digit d as d + 1 light texels in a row inside its cell, so every cell differs.
void DigitCells(Pixels& p, int left, int top, int width, int height, int step) {
  for (int d = 0; d < 10; ++d) {
    const int x = left + d * step;
    Face(p, {x, top, x + width, top + height}, 0xFF202028u);
    for (int k = 0; k <= d && k + 2 < width; ++k)
      p.Set(static_cast<uint32_t>(x + 1 + k), static_cast<uint32_t>(top + height / 2), 0xFFFFFFFFu);
  }
}

std::string Backdrop() {
  Pixels p(1024, 1024, 0);
  Face(p, {0, 0, 1024, 768}, 0xFF5A4632u);
  Face(p, {300, 180, 724, 560}, 0xFF78643Cu);  // the machine's niche
  return imagegen::WritePng(p);
}

// The bottom panel, the choose, bean and start buttons' looks, the progress bar, the bean
// mark, the pause button and the two digit rows.
std::string ButtonSheet() {
  Pixels p(1024, 512, 0);
  Face(p, {0, 0, 1024, 190}, 0xFF3C3C46u);
  RestFace(p, {669, 23, 779, 113}, 0xFF3CA050u, "Factory_btn.png", 1);  // load beans at rest, on the panel
  // Choose and start rest on their hover cells, drawn as pictures of their own.
  StateColumn(p, 0, 200, 110, 90, 2, 0xFF3C78C8u, "Factory_btn.png", 0);                   // choose a mechro
  StateColumn(p, 110, 200, 110, 90, 2, 0xFF3CA050u, "Factory_btn.png", 1, State::kHover);  // load beans
  StateColumn(p, 220, 200, 180, 70, 2, 0xFFC8A03Cu, "Factory_btn.png", 2);                 // start
  Face(p, {410, 200, 613, 224}, 0xFF50C8F0u);                                              // progress bar
  Face(p, {620, 200, 624, 224}, 0xFFFFE650u);                                              // bean mark
  StateColumn(p, 630, 200, 180, 70, 3, 0xFFC8503Cu, "Factory_btn.png", 3);                 // pause
  DigitCells(p, 410, 230, 18, 22, 18);                                                     // bean strip
  DigitCells(p, 410, 260, 14, 19, 14);                                                     // countdown strips
  return imagegen::WritePng(p);
}

std::string BeanMark() {
  Pixels p(1024, 256, 0);
  Face(p, {620, 200, 624, 224}, 0xFFFFE650u);
  return imagegen::WritePng(p);
}

// Four rows of three 300 x 250 cells.
std::string SparkSheet() {
  Pixels p(1024, 1024, 0);
  for (int row = 0; row < 4; ++row)
    for (int c = 0; c < 3; ++c)
      Face(p, {300 * c, 250 * row, 300 * c + 300, 250 * row + 250},
           0x80FF0000u | static_cast<uint32_t>(20 * (row * 3 + c)) << 8);
  return imagegen::WritePng(p);
}

// Two rows of four 128 x 128 cells.
std::string SmallSparks() {
  Pixels p(512, 256, 0);
  for (int r = 0; r < 8; ++r)
    Face(p, {128 * (r % 4), 128 * (r / 4), 128 * (r % 4) + 128, 128 * (r / 4) + 128}, 0xA0FFC850u + 0x00000011u * r);
  return imagegen::WritePng(p);
}

// A panel at (0, 0) with its OK and cancel buttons' rest looks at (54, y) and (184, y),
// and their hover and pressed cells in a column of 113 x 30 from x 360.
std::string ConfirmPanel(const char* picture, int height, int y, uint32_t colour) {
  Pixels p(512, height > 256 ? 512 : 256, 0);
  Face(p, {0, 0, 350, height}, colour);
  RestFace(p, {54, y, 167, y + 30}, 0xFF64A0DCu, picture, 0);
  RestFace(p, {184, y, 297, y + 30}, 0xFFDC7864u, picture, 1);
  StateColumn(p, 360, 0, 113, 30, 2, 0xFF64A0DCu, picture, 0, State::kHover);   // OK
  StateColumn(p, 360, 60, 113, 30, 2, 0xFFDC7864u, picture, 1, State::kHover);  // cancel
  return imagegen::WritePng(p);
}

std::string TipFrame() {
  Pixels p(256, 128, 0);
  Face(p, {0, 0, 180, 70}, 0xF0FFF5C8u);
  return imagegen::WritePng(p);
}

std::string PopButton() {
  Pixels p(128, 128, 0);
  StateColumn(p, 0, 0, 91, 42, 3, 0xFF64A0DCu, "ui_pop_button.png", 0);
  return imagegen::WritePng(p);
}

}  // namespace

// The panel, the attribute mark, OK, close and remove (113 x 30 each) and the page buttons.
std::string FactoryPanelPicture() {
  Pixels p(1024, 512, 0);
  Face(p, {0, 0, 714, 456}, 0xFF283C5Au);
  RestFace(p, {486, 354, 514, 384}, 0xFF78C878u, "Factory_pop.png", 2);  // the page arrows at rest
  RestFace(p, {604, 354, 632, 384}, 0xFF78C878u, "Factory_pop.png", 3);
  Face(p, {720, 60, 741, 81}, 0xFFFFE650u);
  StateColumn(p, 720, 90, 113, 30, 3, 0xFF64A0DCu, "Factory_pop.png", 0);                 // OK
  StateColumn(p, 720, 180, 113, 30, 3, 0xFFDC7864u, "Factory_pop.png", 1);                // close
  StateColumn(p, 720, 290, 28, 30, 2, 0xFF78C878u, "Factory_pop.png", 2, State::kHover);  // previous page
  StateColumn(p, 748, 290, 28, 30, 2, 0xFF78C878u, "Factory_pop.png", 3, State::kHover);  // next page
  StateColumn(p, 720, 381, 113, 30, 3, 0xFFC8A03Cu, "Factory_pop.png", 4);                // remove an upgrade
  return imagegen::WritePng(p);
}

// The machine, a bean and the arm: each a flat card with a picture of its own, and its
// motions holding the card's frame.
std::string MachineArchive() {
  const struct {
    const char* name;
    uint32_t colour;
  } parts[] = {{"BeanFactory", 0xFF8C8CA0u}, {"Bean", 0xFF6E4628u}, {"arm", 0xFFB4B4BEu}};
  std::vector<ZgaNode> files;
  for (const auto& part : parts) {
    const std::string picture = std::string(part.name) + ".png";
    files.push_back(
        ZgaFile(std::string(part.name) + ".vmh", modelwriter::WriteVmh(fxwriters::NamedPlane(part.name, picture))));
    files.push_back(ZgaFile(picture, imagegen::WritePng(Pixels(32, 32, part.colour))));
  }
  return fxwriters::DataArchive({ZgaDirectory("Meshs", {ZgaDirectory("Character", std::move(files))})});
}

// The motions of the machine, the beans and the arm, and the preview robot's body and
// hand motions at the factory.
std::string MotionArchive() {
  const std::vector<ZgaNode> files = {
      ZgaFile("BeanFactory_motions.van", FigureMotionFile("BeanFactory_motions", "BeanFactory")),
      ZgaFile("Bean.van", FigureMotionFile("Bean", "Bean")),
      ZgaFile("arm.van", FigureMotionFile("arm", "arm")),
      ZgaFile("bean_factory_motions.van", FigureMotionFile("bean_factory_motions", "Bip01")),
      ZgaFile("bean_factory_motions_hand.van", FigureMotionFile("bean_factory_motions_hand", "hand")),
  };
  return fxwriters::DataArchive({ZgaDirectory("Animations", files)});
}

void WriteFactoryArchives(const std::string& folder) {
  const std::vector<ZgaNode> pictures = {
      ZgaFile("Factory_bg.png", Backdrop()),
      ZgaFile("Factory_btn.png", ButtonSheet()),
      ZgaFile("ui_factory_btn1.png", BeanMark()),
      ZgaFile("eggro_spark.png", SparkSheet()),
      ZgaFile("factory_ef.png", SmallSparks()),
      ZgaFile("Factory_pop.png", FactoryPanelPicture()),
      ZgaFile("P_useRemove.png", ConfirmPanel("P_useRemove.png", 200, 141, 0xFF463C5Au)),
      ZgaFile("P_insertBean.png", ConfirmPanel("P_insertBean.png", 350, 257, 0xFF3C5A46u)),
      ZgaFile("ui_tip_factory.png", TipFrame()),
      ZgaFile("ui_pop_button.png", PopButton()),
  };
  fxwriters::WriteTextureArchive(folder, "factory.zga", pictures);
  fxwriters::WriteDataFile(folder, "Meshs/Character/BeanFactory.zga", MachineArchive());
  fxwriters::WriteDataFile(folder, "Animations/bean_factory.zga", MotionArchive());
}
