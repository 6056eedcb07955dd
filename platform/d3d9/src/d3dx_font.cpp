// D3DX fonts: glyphs rendered by the platform's font engine into atlas textures
// (white texels whose alpha is the glyph's coverage) and drawn as pre-transformed
// quads, one draw per atlas page, with the device's states saved and put back.
#include <d3dx9core.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "bxfont.h"
#include "device.h"

namespace {

constexpr int kPageSize = 512;
// Blank texels around each glyph keep its neighbours out of its filtering.
constexpr int kGlyphGap = 1;

struct FontVertex {
  float x, y, z, rhw;
  D3DCOLOR color;
  float u, v;
};
constexpr DWORD kFontFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

constexpr int kBlank = -1;        // a glyph with nothing to draw
constexpr int kNotRendered = -2;  // a character not met yet

struct AtlasGlyph {
  int page = kNotRendered;  // or kBlank
  int x = 0, y = 0;
  int width = 0, rows = 0;
  int left = 0, top = 0;
};

// One atlas texture, filled shelf by shelf, with its coverage kept in memory so a
// lost texture can be made again.
struct AtlasPage {
  IDirect3DTexture9* texture = nullptr;
  std::vector<uint8_t> coverage = std::vector<uint8_t>(kPageSize * kPageSize, 0);
  int shelf_x = 0, shelf_y = 0, shelf_height = 0;
  bool dirty = true;

  bool Place(int width, int rows, int* x, int* y) {
    if (width + kGlyphGap > kPageSize || rows + kGlyphGap > kPageSize) return false;
    if (shelf_x + width + kGlyphGap > kPageSize) {
      shelf_y += shelf_height;
      shelf_x = 0;
      shelf_height = 0;
    }
    if (shelf_y + rows + kGlyphGap > kPageSize) return false;
    *x = shelf_x;
    *y = shelf_y;
    shelf_x += width + kGlyphGap;
    shelf_height = std::max(shelf_height, rows + kGlyphGap);
    return true;
  }
};

using bxd3d9::Device;
using StateExchange = Device::StateExchange;

// The states text drawing needs.
constexpr StateExchange kTextStates[] = {
    {StateExchange::kRender, 0, D3DRS_ZENABLE, FALSE},
    {StateExchange::kRender, 0, D3DRS_ZWRITEENABLE, FALSE},
    {StateExchange::kRender, 0, D3DRS_ALPHABLENDENABLE, TRUE},
    {StateExchange::kRender, 0, D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
    {StateExchange::kRender, 0, D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
    {StateExchange::kRender, 0, D3DRS_ALPHATESTENABLE, FALSE},
    {StateExchange::kRender, 0, D3DRS_CULLMODE, D3DCULL_NONE},
    {StateExchange::kRender, 0, D3DRS_FOGENABLE, FALSE},
    {StateExchange::kRender, 0, D3DRS_FILLMODE, D3DFILL_SOLID},
    {StateExchange::kStage, 0, D3DTSS_COLOROP, D3DTOP_MODULATE},
    {StateExchange::kStage, 0, D3DTSS_COLORARG1, D3DTA_TEXTURE},
    {StateExchange::kStage, 0, D3DTSS_COLORARG2, D3DTA_DIFFUSE},
    {StateExchange::kStage, 0, D3DTSS_ALPHAOP, D3DTOP_MODULATE},
    {StateExchange::kStage, 0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE},
    {StateExchange::kStage, 0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE},
    {StateExchange::kStage, 0, D3DTSS_TEXCOORDINDEX, 0},
    {StateExchange::kStage, 0, D3DTSS_TEXTURETRANSFORMFLAGS, 0},
    {StateExchange::kStage, 1, D3DTSS_COLOROP, D3DTOP_DISABLE},
    {StateExchange::kStage, 1, D3DTSS_ALPHAOP, D3DTOP_DISABLE},
    {StateExchange::kSampler, 0, D3DSAMP_MINFILTER, D3DTEXF_POINT},
    {StateExchange::kSampler, 0, D3DSAMP_MAGFILTER, D3DTEXF_POINT},
    {StateExchange::kSampler, 0, D3DSAMP_MIPFILTER, D3DTEXF_NONE},
    {StateExchange::kSampler, 0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP},
    {StateExchange::kSampler, 0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP},
};
constexpr size_t kTextStateCount = sizeof kTextStates / sizeof kTextStates[0];

// Sets what text drawing needs and puts the device back as it was when it goes.
class DrawingStates {
 public:
  explicit DrawingStates(Device& device) : device_(device) {
    std::copy_n(kTextStates, kTextStateCount, exchanges_);
    device_.ExchangeStates(exchanges_, kTextStateCount);
    // Only the states that had other values need putting back.
    for (size_t i = 0; i < kTextStateCount; ++i)
      if (exchanges_[i].value != kTextStates[i].value) exchanges_[changed_++] = exchanges_[i];
    device_.GetTexture(0, &texture_);
    device_.GetVertexDeclaration(&declaration_);
    device_.GetFVF(&fvf_);
    device_.SetFVF(kFontFvf);
    // Text is drawn by the fixed stages, whatever shaders the caller had bound.
    device_.GetVertexShader(&vertex_shader_);
    device_.GetPixelShader(&pixel_shader_);
    device_.SetVertexShader(nullptr);
    device_.SetPixelShader(nullptr);
  }

  ~DrawingStates() {
    device_.ExchangeStates(exchanges_, changed_);
    device_.SetTexture(0, texture_);
    if (texture_ != nullptr) texture_->Release();
    if (declaration_ != nullptr) {
      device_.SetVertexDeclaration(declaration_);
      declaration_->Release();
    } else if (fvf_ != 0) {
      device_.SetFVF(fvf_);
    }
    device_.SetVertexShader(vertex_shader_);
    device_.SetPixelShader(pixel_shader_);
    if (vertex_shader_ != nullptr) vertex_shader_->Release();
    if (pixel_shader_ != nullptr) pixel_shader_->Release();
  }

  DrawingStates(const DrawingStates&) = delete;
  DrawingStates& operator=(const DrawingStates&) = delete;

 private:
  Device& device_;
  StateExchange exchanges_[kTextStateCount];  // the caller's values that differ, while text draws
  size_t changed_ = 0;
  IDirect3DBaseTexture9* texture_ = nullptr;
  IDirect3DVertexDeclaration9* declaration_ = nullptr;
  DWORD fvf_ = 0;
  IDirect3DVertexShader9* vertex_shader_ = nullptr;
  IDirect3DPixelShader9* pixel_shader_ = nullptr;
};

// Keeps the part of a quad inside the clip rectangle's pixels, its texture coordinates
// with it. Quad corners sit half a pixel up and left of the pixels they cover.
bool ClipQuad(const RECT& clip, float* x0, float* y0, float* x1, float* y1, float* u0, float* v0, float* u1,
              float* v1) {
  const float left = static_cast<float>(clip.left) - 0.5f, top = static_cast<float>(clip.top) - 0.5f;
  const float right = static_cast<float>(clip.right) - 0.5f, bottom = static_cast<float>(clip.bottom) - 0.5f;
  if (*x0 >= right || *x1 <= left || *y0 >= bottom || *y1 <= top) return false;
  const float du = (*u1 - *u0) / (*x1 - *x0), dv = (*v1 - *v0) / (*y1 - *y0);
  if (*x0 < left) *u0 += (left - *x0) * du, *x0 = left;
  if (*x1 > right) *u1 -= (*x1 - right) * du, *x1 = right;
  if (*y0 < top) *v0 += (top - *y0) * dv, *y0 = top;
  if (*y1 > bottom) *v1 -= (*y1 - bottom) * dv, *y1 = bottom;
  return true;
}

class D3DXFont final : public ID3DXFont {
 public:
  D3DXFont(Device* device, std::shared_ptr<bxfont::Font> font) : device_(device), font_(std::move(font)) {
    device_->AddRef();
    dc_ = bxfont::CreateFontDC(font_);
  }

  ULONG AddRef() override { return ++references_; }

  ULONG Release() override {
    ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  HDC GetDC() override { return dc_; }

  INT DrawTextW(ID3DXSprite*, LPCWSTR text, INT count, LPRECT rect, DWORD format, D3DCOLOR color) override {
    if (text == nullptr || rect == nullptr) return 0;
    bxfont::LayOutText(*font_, text, count, *rect, format, &layout_);
    if (format & DT_CALCRECT) {
      *rect = layout_.bounds;
      return layout_.result;
    }
    if (lost_ || layout_.lines.empty()) return 0;
    for (auto& batch : batches_) batch.clear();  // kept between calls: no allocation per draw
    BuildQuads(*rect, format, color);
    if (!SendDirtyPages()) return 0;
    DrawingStates states(*device_);
    for (size_t page = 0; page < batches_.size(); ++page) {
      if (batches_[page].empty()) continue;
      device_->SetTexture(0, pages_[page]->texture);
      if (FAILED(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(batches_[page].size() / 3),
                                          batches_[page].data(), sizeof(FontVertex))))
        return 0;
    }
    return layout_.result;
  }

  HRESULT OnLostDevice() override {
    lost_ = true;
    return D3D_OK;
  }

  HRESULT OnResetDevice() override {
    lost_ = false;
    return D3D_OK;
  }

 private:
  ~D3DXFont() {
    for (auto& page : pages_)
      if (page->texture != nullptr) page->texture->Release();
    bxfont::DeleteFontDC(dc_);
    device_->Release();
  }

  const AtlasGlyph& GlyphOf(char32_t character) {
    const size_t block = character / kGlyphBlockSize;
    if (block >= glyph_blocks_.size()) glyph_blocks_.resize(block + 1);
    if (glyph_blocks_[block] == nullptr) glyph_blocks_[block] = std::make_unique<GlyphBlock>();
    AtlasGlyph& glyph = (*glyph_blocks_[block])[character % kGlyphBlockSize];
    if (glyph.page == kNotRendered) Render(character, &glyph);
    return glyph;
  }

  void Render(char32_t character, AtlasGlyph* glyph) {
    glyph->page = kBlank;
    bxfont::GlyphImage image;
    if (font_->Render(character, &image) && image.width > 0 && image.rows > 0 && Store(image, glyph)) {
      glyph->left = image.left;
      glyph->top = image.top;
    }
  }

  bool Store(const bxfont::GlyphImage& image, AtlasGlyph* glyph) {
    int x = 0, y = 0;
    if (pages_.empty() || !pages_.back()->Place(image.width, image.rows, &x, &y)) {
      pages_.push_back(std::make_unique<AtlasPage>());
      if (!pages_.back()->Place(image.width, image.rows, &x, &y)) return false;  // larger than a page
    }
    AtlasPage& page = *pages_.back();
    for (int row = 0; row < image.rows; ++row)
      std::copy_n(&image.coverage[static_cast<size_t>(row * image.width)], image.width,
                  &page.coverage[static_cast<size_t>((y + row) * kPageSize + x)]);
    page.dirty = true;
    *glyph = AtlasGlyph{static_cast<int>(pages_.size()) - 1, x, y, image.width, image.rows, 0, 0};
    return true;
  }

  // Pages whose glyphs changed go to their textures (made first when needed).
  bool SendDirtyPages() {
    for (auto& page : pages_) {
      if (!page->dirty) continue;
      if (page->texture == nullptr && FAILED(device_->CreateTexture(kPageSize, kPageSize, 1, 0, D3DFMT_A8R8G8B8,
                                                                    D3DPOOL_MANAGED, &page->texture, nullptr)))
        return false;
      D3DLOCKED_RECT locked{};
      if (FAILED(page->texture->LockRect(0, &locked, nullptr, 0))) return false;
      for (int y = 0; y < kPageSize; ++y) {
        auto* row =
            reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + static_cast<ptrdiff_t>(y) * locked.Pitch);
        const uint8_t* coverage = &page->coverage[static_cast<size_t>(y * kPageSize)];
        for (int x = 0; x < kPageSize; ++x) row[x] = (static_cast<DWORD>(coverage[x]) << 24) | 0x00FFFFFFu;
      }
      page->texture->UnlockRect(0);
      page->dirty = false;
    }
    return true;
  }

  // The quads of the laid-out text, into the batches of their pages.
  void BuildQuads(const RECT& clip, DWORD format, D3DCOLOR color) {
    const bool clipped = (format & DT_NOCLIP) == 0;
    for (const bxfont::LaidLine& line : layout_.lines) {
      int pen = line.x;
      const int baseline = line.y + font_->ascent();
      for (int index = line.first_glyph; index < line.end_glyph; ++index) {
        const bxfont::LaidGlyph& laid = layout_.glyphs[static_cast<size_t>(index)];
        const AtlasGlyph& glyph = GlyphOf(laid.character);
        if (glyph.page >= 0) {
          // Corners half a pixel up and left: texel centres land on pixel centres.
          float x0 = static_cast<float>(pen + glyph.left) - 0.5f, y0 = static_cast<float>(baseline - glyph.top) - 0.5f;
          float x1 = x0 + static_cast<float>(glyph.width), y1 = y0 + static_cast<float>(glyph.rows);
          float u0 = static_cast<float>(glyph.x) / kPageSize, v0 = static_cast<float>(glyph.y) / kPageSize;
          float u1 = static_cast<float>(glyph.x + glyph.width) / kPageSize;
          float v1 = static_cast<float>(glyph.y + glyph.rows) / kPageSize;
          if (!clipped || ClipQuad(clip, &x0, &y0, &x1, &y1, &u0, &v0, &u1, &v1)) {
            if (batches_.size() < pages_.size()) batches_.resize(pages_.size());
            AddQuad(&batches_[static_cast<size_t>(glyph.page)], x0, y0, x1, y1, u0, v0, u1, v1, color);
          }
        }
        pen += laid.advance;
      }
    }
  }

  static void AddQuad(std::vector<FontVertex>* batch, float x0, float y0, float x1, float y1, float u0, float v0,
                      float u1, float v1, D3DCOLOR color) {
    const size_t end = batch->size();
    batch->resize(end + 6);
    FontVertex* quad = batch->data() + end;
    quad[0] = {x0, y0, 0, 1, color, u0, v0};
    quad[1] = quad[4] = {x1, y0, 0, 1, color, u1, v0};
    quad[2] = quad[3] = {x0, y1, 0, 1, color, u0, v1};
    quad[5] = {x1, y1, 0, 1, color, u1, v1};
  }

  ULONG references_ = 1;
  Device* device_;
  std::shared_ptr<bxfont::Font> font_;
  HDC dc_ = nullptr;
  bool lost_ = false;
  std::vector<std::unique_ptr<AtlasPage>> pages_;
  // Glyphs by character in blocks made on first use: a look-up is two reads.
  static constexpr size_t kGlyphBlockSize = 256;
  using GlyphBlock = std::array<AtlasGlyph, kGlyphBlockSize>;
  std::vector<std::unique_ptr<GlyphBlock>> glyph_blocks_;
  // Kept between calls, as the batches: no allocation per draw.
  bxfont::TextLayout layout_;
  std::vector<std::vector<FontVertex>> batches_;  // the quads of each atlas page
};

}  // namespace

HRESULT D3DXCreateFontW(IDirect3DDevice9* device, INT height, UINT, UINT weight, UINT, BOOL italic, DWORD, DWORD, DWORD,
                        DWORD, LPCWSTR face_name, ID3DXFont** font) {
  if (device == nullptr || face_name == nullptr || font == nullptr) return D3DERR_INVALIDCALL;
  bxfont::FontRequest request;
  request.face = face_name;
  request.height = height;
  request.weight = weight != 0 ? static_cast<int>(weight) : FW_NORMAL;
  request.italic = italic != FALSE;
  std::shared_ptr<bxfont::Font> opened = bxfont::Font::Open(request);
  if (opened == nullptr) return E_FAIL;
  // The platform's only device.
  *font = new D3DXFont(static_cast<Device*>(device), std::move(opened));
  return D3D_OK;
}
