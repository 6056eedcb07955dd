// One frame of 300 visible UI controls (100 buttons with a label, 100 progress bars
// and 100 three-digit strips, the bars and digits changing every frame) against the
// same textured quads and strings drawn directly through the engine, in the same run
// on the same device. A frame is a clear, the drawing and a read of one pixel, which
// waits for the frame to be drawn.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine_frame.h"
#include "imagegen.h"
#include "shell/uicbutton.h"
#include "shell/uicnumbers.h"
#include "shell/uiprogress.h"
#include "zgawriter.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kEach = 100;
// Also fixes the layout of Scene::quads: each index owns 2 + kDigits = 5 rectangles there, so the
// creating loop and the drawing loop must both use this constant.
constexpr int kDigits = 3;
const D3DCOLOR kWhite = 0xFFFFFFFFu;

// A 128 x 128 sheet: three button cells in the top row, a bar below, ten digits.
std::string SheetArchive() {
  // The texel rectangles used further down assume this 128 x 128 size, and DirectFrame divides by
  // 128 to get its texture coordinates.
  imagegen::Pixels sheet(128, 128, 0xFF304050u);
  for (uint32_t x = 0; x < 128; ++x) sheet.Set(x, 0, kWhite);
  ZgaWriteOptions options;
  options.dot_entries = true;
  const std::string bytes = ZgaBuildArchive({ZgaFile("sheet.png", imagegen::WritePng(sheet))}, options);
  const std::string path = (std::filesystem::temp_directory_path() / "bench_controls.zga").string();
  // The stream is a temporary, destroyed at the end of this statement, so the file is written out
  // and closed before Scene opens it by path.
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

// Ten columns 100 pixels apart, so a 90-pixel button or bar leaves a gap of 10. Index 37 lands at
// x = 700.
float Column(int i) { return static_cast<float>((i % 10) * 100); }
// The integer division picks the line within a band. Index 37 in band 1 gives 250 + 3 * 24 = 322;
// the lowest strip starts at 500 + 9 * 24 = 716 and ends at 732, inside the 768-pixel window.
float Row(int i, int band) { return static_cast<float>(band * 250 + (i / 10) * 24); }

struct Scene {
  std::string archive = SheetArchive();
  FontResource* font = nullptr;
  void* sheet = nullptr;
  std::vector<std::unique_ptr<zyvUICButton>> buttons;
  std::vector<std::unique_ptr<zyvUIProgress>> bars;
  std::vector<std::unique_ptr<zyvUICNumbers>> strips;
  // The direct path's own rectangles: one per button and bar, one per digit.
  std::vector<VYRIPRIMITIVE*> quads;
  // Each frame method advances this before drawing, and both derive the bar lengths and digits
  // from it, so equal frame numbers give equal pictures.
  int frame = 0;

  Scene() {
    // The device has to exist before the sheet and the controls' textures are loaded.
    bench::CreateEngineDevice(u"ui controls", kWidth, kHeight);
    if (!FontResource::Create(&font) || !font->SetParams(u"Verdana", 13, 600, 0)) bench::Fail("no font");
    __KZZGA* zga = nullptr;
    if (!KZOpenZGA(&zga, archive.c_str()) || !VYRLoadTextureEx(&sheet, zga, "sheet.png", 0)) bench::Fail("no sheet");
    KZCloseZGA(zga);
    for (int i = 0; i < kEach; ++i) {
      auto button = std::make_unique<zyvUICButton>();
      button->CreateFrame(Column(i), Row(i, 0), 90, 20, 0.5f, WideString(), WideString(), nullptr, 1);
      button->LoadTextures(archive.c_str(), "sheet.png", "sheet.png", "sheet.png", WideString(), WideString());
      button->SetStateRects({0, 0, 32, 16}, {32, 0, 64, 16}, {64, 0, 96, 16}, {}, {});
      button->SetFont(font, kWhite, 0, 0x10);
      button->m_strText.AppendAnsi(("Button " + std::to_string(i)).c_str());
      button->m_dwTextFormat = 5;
      button->m_bVisible = button->m_bBlend = 1;
      buttons.push_back(std::move(button));

      auto bar = std::make_unique<zyvUIProgress>();
      const __KZRECT full = {0, 32, 90, 48};
      bar->CreateFrame(Column(i), Row(i, 1), 90, 16, 0.5f, archive.c_str(), "sheet.png", &full, 1);
      bar->SetDirection(0);
      bar->SetLength(90);
      bar->m_bVisible = 1;
      bars.push_back(std::move(bar));

      auto strip = std::make_unique<zyvUICNumbers>();
      strip->CreateFrame(Column(i), Row(i, 2), 12, 16, 0.5f, archive.c_str(), "sheet.png", nullptr, 1);
      strip->Create(13, 0, 64, 12, 16, 12, kDigits);
      strip->m_bVisible = strip->m_bBlend = 1;
      strips.push_back(std::move(strip));
    }
    // 500 rectangles in groups of five: for index i, 5i is the button, 5i + 1 the bar, and 5i + 2
    // to 5i + 4 the digits.
    for (int i = 0; i < kEach * (2 + kDigits); ++i) {
      void* quad = nullptr;
      if (!VYRCreatePrimitiveRect(&quad, VYRGetSysVertexDeclaration(3), 3)) bench::Fail("no rectangle");
      VYRPrimitiveSetTexture(static_cast<VYRIPRIMITIVE*>(quad), sheet);
      quads.push_back(static_cast<VYRIPRIMITIVE*>(quad));
    }
  }

  // Runs from 0 to 0.99 and wraps, never reaching 1. Frame 37 with index 80 gives 117 % 100 = 17,
  // so 0.17.
  float Fraction(int i) const { return static_cast<float>((frame + i) % 100) / 100.0f; }

  // Shared by both paths, so that lighting and depth testing are set alike for the two sides of
  // the comparison.
  static void BeginFrame() {
    VYRTurnLighting(0);
    VYRTurnZBuffer(0);
    bench::BeginEngineFrame();
  }

  void ControlsFrame() {
    ++frame;
    BeginFrame();
    for (int i = 0; i < kEach; ++i) {
      bars[i]->SetValue(Fraction(i), 1);
      // The same sum that DirectFrame splits into digits; the two must change together.
      strips[i]->SetNumber(static_cast<DWORD>(frame + i));
      buttons[i]->Render(0.016f);
      bars[i]->Render(0.016f);
      strips[i]->Render(0.016f);
    }
    bench::EndEngineFrame();
  }

  // The same pictures and strings straight through the engine: a set-property and a
  // draw per quad, a text per button, the states a control would set.
  void DirectFrame() {
    ++frame;
    BeginFrame();
    VYRSetFlatTransform(kWidth, kHeight);
    // The width of one texel in texture coordinates, which turns the sheet's pixel positions into
    // the range 0 to 1.
    const float u = 1.0f / 128;
    for (int i = 0; i < kEach; ++i) {
      const int x = static_cast<int>(Column(i));
      VYRIPRIMITIVE* button = quads[static_cast<size_t>(i) * (2 + kDigits)];
      VYRTurnAlphaBlendTransparent(255);
      VYRTurnAlphaBlend(1);
      VYRTurnAlphaTestCmp(1, 1, D3DCMP_GREATEREQUAL);
      VYRPrimitiveRectSetProperty2DEx(button, x, static_cast<int>(Row(i, 0)), x + 90, static_cast<int>(Row(i, 0)) + 20,
                                      0.5f, kWhite, kWhite, kWhite, kWhite, 0, 0, 32 * u, 16 * u);
      VYRPrimitiveRender(button);
      const __KZRECT label = {x, static_cast<LONG>(Row(i, 0)), x + 90, static_cast<LONG>(Row(i, 0)) + 20};
      // The label comes from the control's own string, with the font, colour and format value
      // given to the button, so both paths lay out the same text.
      VYRDXFontDrawTextE(UIFontOf(font), &label, kWhite, 5, buttons[i]->m_strText.text);
      VYRTurnAlphaTestCmp(0, 0xFF, D3DCMP_GREATEREQUAL);

      // The bar is drawn without blending, so blending and the alpha test are switched off after
      // the button and on again for the digits.
      VYRTurnAlphaBlend(0);
      // Truncated to whole pixels: a fraction of 0.17 gives 15. The same width limits the
      // texture's right edge, so the bar is cut off at one texel per pixel and not squeezed.
      const int width = static_cast<int>(90 * Fraction(i));
      VYRIPRIMITIVE* bar = quads[static_cast<size_t>(i) * (2 + kDigits) + 1];
      VYRPrimitiveRectSetProperty2DEx(bar, x, static_cast<int>(Row(i, 1)), x + width, static_cast<int>(Row(i, 1)) + 16,
                                      0.5f, kWhite, kWhite, kWhite, kWhite, 0, 32 * u, width * u, 48 * u);
      VYRPrimitiveRender(bar);

      VYRTurnAlphaBlend(1);
      VYRTurnAlphaTestCmp(1, 1, D3DCMP_GREATEREQUAL);
      for (int d = 0; d < kDigits; ++d) {
        const int digit = static_cast<int>(UIDigitAt(static_cast<DWORD>(frame + i), kDigits, d));
        VYRIPRIMITIVE* quad = quads[static_cast<size_t>(i) * (2 + kDigits) + 2 + d];
        // The step of 13 leaves one pixel between the 12-pixel digits, matching the strip's Create
        // call.
        const int left = x + d * 13;
        // Digit cells lie side by side from texel row 64: digit 7 takes columns 84 to 96.
        VYRPrimitiveRectSetProperty2DEx(quad, left, static_cast<int>(Row(i, 2)), left + 12,
                                        static_cast<int>(Row(i, 2)) + 16, 0.5f, kWhite, kWhite, kWhite, kWhite,
                                        digit * 12 * u, 64 * u, (digit + 1) * 12 * u, 80 * u);
        VYRPrimitiveRender(quad);
      }
    }
    VYRTurnAlphaBlend(0);
    bench::EndEngineFrame();
  }
};

// Initialising this constant registers the pair during static initialisation; nothing reads its
// value.
[[maybe_unused]] const bool kRegistered =
    bench::RegisterFramePair<Scene>("BM_DirectEngine", &Scene::DirectFrame, "BM_Controls", &Scene::ControlsFrame);

}  // namespace

BX_BENCHMARK_MAIN_INTERLEAVED()
