// 2,000 short strings a frame drawn with ID3DXFont::DrawTextW against the same glyph
// quads drawn from an atlas of the same glyphs with plain GL, one draw per string, in
// the same run: the ratio is what the font's layout, state keeping and the Direct3D
// layer cost. A frame is a clear, the strings and a read of one pixel, which waits
// for the frame to be drawn.
#include <benchmark/benchmark.h>
#include <d3d9test.h>
#include <d3dx9.h>

#include <map>
#include <string>
#include <vector>

#include "bxfont.h"
#include "plain_gl.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kStrings = 2000;
constexpr int kColumns = 10;
// Side of the square atlas in texels. The distinct glyphs of Strings() have to fit in it, as the
// packing looks only at the width.
constexpr int kAtlas = 512;
const char16_t kFace[] = u"Verdana";
constexpr int kFontHeight = 13;
// The same colour as the glColor4ub call in PlainGl; change both together, or the two sides draw
// different text.
constexpr D3DCOLOR kColor = 0xFFE0E0E0u;

struct Placed {
  std::u16string text;
  RECT rect;
};

// Short labels such as a game's screens show, on a grid over the target.
const std::vector<Placed>& Strings() {
  // Built on the first call and then kept, so both sides draw the very same strings in the same
  // places.
  static const std::vector<Placed> strings = [] {
    const char16_t* const words[] = {u"Player", u"Score", u"Room", u"Ready", u"\ud55c\uad6d\uc5b4", u"Team"};
    std::vector<Placed> placed;
    for (int i = 0; i < kStrings; ++i) {
      // The last digit of i comes first, then its tens digit: i = 123 takes words[3] and gives
      // "Ready 32".
      std::u16string text = std::u16string(words[i % 6]) + u" " +
                            std::u16string(1, static_cast<char16_t>(u'0' + i % 10)) +
                            std::u16string(1, static_cast<char16_t>(u'0' + i / 10 % 10));
      // Multiplying by kHeight before dividing keeps the fraction: the 200 rows are 3.84 pixels
      // apart, where 768 / 200 alone would give 3. i = 123 is column 3 of row 12, so x = 3 * 102 =
      // 306 and y = 9216 / 200 = 46. Rows overlap, since each rectangle is 16 high.
      LONG x = (i % kColumns) * (kWidth / kColumns), y = (i / kColumns) * kHeight / (kStrings / kColumns);
      placed.push_back({text, RECT{x, y, x + kWidth / kColumns, y + 16}});
    }
    return placed;
  }();
  return strings;
}

LRESULT WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(window, message, wparam, lparam);
}

struct Layer {
  HWND window = nullptr;
  IDirect3D9* direct3d = nullptr;
  IDirect3DDevice9* device = nullptr;
  ID3DXFont* font = nullptr;

  Layer() {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = WindowProc;
    window_class.lpszClassName = u"bench";
    RegisterClassExW(&window_class);
    window = CreateWindowExW(0, u"bench", u"bench", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr,
                             nullptr, nullptr);
    direct3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (window == nullptr || direct3d == nullptr) bench::Fail("no display (run under xvfb-run)");
    D3DPRESENT_PARAMETERS parameters{};
    parameters.Windowed = TRUE;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    if (FAILED(direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                      &parameters, &device)))
      bench::Fail("no device");
    if (FAILED(D3DXCreateFontW(device, kFontHeight, 0, FW_NORMAL, 0, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                               DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, kFace, &font)))
      bench::Fail("no font");
  }

  void Frame() {
    device->BeginScene();
    // Clears the colour alone: the device was created without a depth buffer, and asking for a
    // depth clear would make the call fail.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    for (const Placed& placed : Strings()) {
      // DrawTextW takes a pointer to a RECT it may write to, so it gets a copy and the shared
      // strings stay as they are.
      RECT rect = placed.rect;
      font->DrawTextW(nullptr, placed.text.c_str(), -1, &rect, DT_NOCLIP, kColor);
    }
    device->EndScene();
    RECT corner{0, 0, 1, 1};
    D3DCOLOR pixel = 0;
    BxD3D9TestReadRenderTarget(device, &corner, &pixel);
    benchmark::DoNotOptimize(pixel);
  }
};

// A position in pixels and then texture coordinates from 0 to 1. u lies 8 bytes in, the offset
// passed to glTexCoordPointer.
struct Vertex {
  float x, y, u, v;
};

// The same glyphs, laid out by the same rules once, in a GL texture and one buffer of
// quads; each string is one draw.
struct PlainGl {
  // As a member it is initialised before the constructor's body runs, and the GL calls there need
  // its context.
  bench::PlainGlContext context{kWidth, kHeight};
  GLuint texture = 0;
  GLuint buffer = 0;
  // firsts[i] and counts[i] are the first vertex and the number of vertices of string i in the
  // buffer; the two grow together, one entry per string.
  std::vector<GLint> firsts;
  std::vector<GLsizei> counts;

  PlainGl() {
    // Has to come before the pointer calls below: glVertexPointer and glTexCoordPointer refer to
    // the buffer bound when they are called, and this leaves the quads bound.
    BuildAtlasAndQuads();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit per pixel with the origin at the top left and y growing downwards, so the layout's
    // coordinates go into the vertices unchanged.
    glOrtho(0, kWidth, kHeight, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Texel times current colour: the texels are white with the glyph's coverage as alpha, so
    // blending lays the text colour over the target in proportion to the coverage.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glColor4ub(0xE0, 0xE0, 0xE0, 0xFF);
    glVertexPointer(2, GL_FLOAT, sizeof(Vertex), nullptr);
    glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), reinterpret_cast<const void*>(8));
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  }

  // Where a glyph's image lies in the atlas (x, y, width, rows) and how far the image sits from
  // the pen and the baseline (left, top).
  struct Slot {
    int x, y, left, top, width, rows;
  };

  // Lays out each string, renders a glyph into the atlas the first time its code point turns up,
  // and appends six vertices for each glyph that has an image. The texture and the buffer stay
  // bound for Frame, which binds neither.
  void BuildAtlasAndQuads() {
    bxfont::FontRequest request;
    request.face = kFace;
    request.height = kFontHeight;
    std::shared_ptr<bxfont::Font> font = bxfont::Font::Open(request);
    if (font == nullptr) bench::Fail("no font for plain GL");
    std::vector<uint8_t> texels(static_cast<size_t>(kAtlas * kAtlas) * 4, 0);
    std::map<char32_t, Slot> slots;
    // Glyphs are packed from left to right on shelves; shelf_height is the tallest glyph on the
    // current shelf plus one empty row.
    int shelf_x = 0, shelf_y = 0, shelf_height = 0;
    std::vector<Vertex> quads;
    for (const Placed& placed : Strings()) {
      const int count = static_cast<int>(placed.text.size());
      bxfont::TextLayout layout;
      bxfont::LayOutText(*font, placed.text.c_str(), count, placed.rect, DT_NOCLIP, &layout);
      firsts.push_back(static_cast<GLint>(quads.size()));
      for (const bxfont::LaidLine& line : layout.lines) {
        int pen = line.x;
        // The loop has no step of its own: NextCodePoint moves index on.
        for (int index = line.start; index < line.end;) {
          char32_t c = bxfont::NextCodePoint(placed.text.c_str(), line.end, &index);
          auto found = slots.find(c);
          if (found == slots.end()) {
            bxfont::GlyphImage image;
            font->Render(c, &image);
            // A glyph that would cross the right edge opens a new shelf below the current one. At
            // shelf_x = 505 a glyph 7 wide needs 505 + 7 + 1 = 513 texels, more than 512, so it
            // goes to x = 0 of the next shelf.
            if (shelf_x + image.width + 1 > kAtlas) shelf_x = 0, shelf_y += shelf_height, shelf_height = 0;
            Slot slot{shelf_x, shelf_y, image.left, image.top, image.width, image.rows};
            for (int row = 0; row < image.rows; ++row)
              for (int column = 0; column < image.width; ++column) {
                uint8_t* texel = &texels[static_cast<size_t>(((shelf_y + row) * kAtlas + shelf_x + column) * 4)];
                texel[0] = texel[1] = texel[2] = 0xFF;
                texel[3] = image.coverage[static_cast<size_t>(row * image.width + column)];
              }
            shelf_x += image.width + 1;
            shelf_height = std::max(shelf_height, image.rows + 1);
            found = slots.emplace(c, slot).first;
          }
          const Slot& slot = found->second;
          // A glyph with an empty image adds no vertices, but the pen still advances past it
          // below.
          if (slot.width > 0) {
            // line.y plus the ascent is the baseline, and top counts upwards from it: line.y = 46,
            // an ascent of 13 and a top of 10 put the upper edge at 49.
            float x0 = static_cast<float>(pen + slot.left), y0 = static_cast<float>(line.y + font->ascent() - slot.top);
            float x1 = x0 + slot.width, y1 = y0 + slot.rows;
            // The cast comes before the division, as whole numbers would give 0 here; slot.x = 128
            // becomes 0.25.
            float u0 = static_cast<float>(slot.x) / kAtlas, v0 = static_cast<float>(slot.y) / kAtlas;
            float u1 = static_cast<float>(slot.x + slot.width) / kAtlas,
                  v1 = static_cast<float>(slot.y + slot.rows) / kAtlas;
            quads.insert(quads.end(), {{x0, y0, u0, v0},
                                       {x1, y0, u1, v0},
                                       {x0, y1, u0, v1},
                                       {x0, y1, u0, v1},
                                       {x1, y0, u1, v0},
                                       {x1, y1, u1, v1}});
          }
          pen += font->Advance(c);
        }
      }
      // Whatever was added since this string's first vertex belongs to it: seven glyphs with
      // images give 42.
      counts.push_back(static_cast<GLsizei>(quads.size()) - firsts.back());
    }
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Texels map one to one to pixels, so no smoothing is wanted. The default minifying filter
    // also expects mipmaps, and without them the texture would count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kAtlas, kAtlas, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size() * sizeof(Vertex)), quads.data(), GL_STATIC_DRAW);
  }

  void Frame() {
    context.BeginFrame();
    for (size_t i = 0; i < firsts.size(); ++i) glDrawArrays(GL_TRIANGLES, firsts[i], counts[i]);
    benchmark::DoNotOptimize(context.EndFrame());
  }
};

Layer& TheLayer() {
  static Layer layer;
  return layer;
}

PlainGl& ThePlainGl() {
  TheLayer();  // the window layer opens the display
  static PlainGl plain;
  return plain;
}

void BM_DrawTextW(benchmark::State& state) {
  Layer& layer = TheLayer();
  for (auto _ : state) layer.Frame();
  // Items are strings, so both benchmarks report strings per second.
  state.SetItemsProcessed(state.iterations() * kStrings);
}
// Timed by the wall clock: a frame waits for the GL driver's threads, and a minimum
// time counted in this thread's CPU time would run for several times as long.
BENCHMARK(BM_DrawTextW)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_PlainGlGlyphQuads(benchmark::State& state) {
  PlainGl& plain = ThePlainGl();
  for (auto _ : state) plain.Frame();
  state.SetItemsProcessed(state.iterations() * kStrings);
}
BENCHMARK(BM_PlainGlGlyphQuads)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
