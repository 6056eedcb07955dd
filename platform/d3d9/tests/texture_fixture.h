// Textured drawing for the device tests: screen-space vertices with texture
// coordinates, textures filled from test pictures, and a textured quad.
#pragma once

#include <vector>

#include "d3d9_fixture.h"
#include "imagegen.h"

namespace d3d9test {

struct TexturedVertex {
  float x, y, z, rhw;
  D3DCOLOR color;
  float u, v;
};
constexpr DWORD kTexturedFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// A quad over the pixels [left, right) x [top, bottom) whose texture coordinates run
// from (0, 0) to (u, v), so a texture of the quad's size lands texel on pixel.
inline std::vector<TexturedVertex> TexturedQuad(float left, float top, float right, float bottom, D3DCOLOR color,
                                                float u = 1.0f, float v = 1.0f, float z = 0.5f) {
  left -= 0.5f;
  top -= 0.5f;
  right -= 0.5f;
  bottom -= 0.5f;
  return {{left, top, z, 1.0f, color, 0, 0},    {right, top, z, 1.0f, color, u, 0},
          {left, bottom, z, 1.0f, color, 0, v}, {left, bottom, z, 1.0f, color, 0, v},
          {right, top, z, 1.0f, color, u, 0},   {right, bottom, z, 1.0f, color, u, v}};
}

class TexturedTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    if (device_ != nullptr) device_->SetRenderState(D3DRS_LIGHTING, FALSE);
  }

  // A managed A8R8G8B8 texture of one level holding `pixels`.
  IDirect3DTexture9* MakeTexture(const imagegen::Pixels& pixels) {
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(
        device_->CreateTexture(pixels.width, pixels.height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
        D3D_OK);
    if (texture == nullptr) return nullptr;
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    for (UINT y = 0; y < pixels.height; ++y)
      std::memcpy(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch, &pixels.argb[y * pixels.width],
                  pixels.width * 4);
    EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
    return texture;
  }

  HRESULT DrawTextured(const std::vector<TexturedVertex>& vertices) {
    device_->SetFVF(kTexturedFvf);
    device_->BeginScene();
    HRESULT result = device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(vertices.size() / 3),
                                              vertices.data(), sizeof(TexturedVertex));
    device_->EndScene();
    return result;
  }

  // The channels of two colours differ by at most `tolerance` each.
  static bool Near(D3DCOLOR a, D3DCOLOR b, int tolerance, bool with_alpha = false) {
    for (int shift = 0; shift < (with_alpha ? 32 : 24); shift += 8) {
      int difference = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
      if (difference > tolerance || difference < -tolerance) return false;
    }
    return true;
  }
};

}  // namespace d3d9test
