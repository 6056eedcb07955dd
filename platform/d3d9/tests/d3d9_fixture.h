// A window of the window layer with a device drawing into it, and helpers that draw
// and read back pixels.
#pragma once

#include <d3d9.h>
#include <d3d9test.h>
#include <gtest/gtest.h>

// Gives each test a fresh window, Direct3D object and device, plus helpers that clear, draw and
// read pixels back as D3DCOLOR values. SetUp creates the three in that order, each needing the one
// before, and TearDown gives them up in reverse. Pixel, CountOther and ExpectRectangle all go
// through Read, so a test normally clears, draws and then compares exact colours. The macro has to
// precede the GL headers, which declare extension functions only when it is defined.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace d3d9test {

// The default window size and also the area ExpectRectangle reads, so the two stay in step.
constexpr UINT kWidth = 64;
constexpr UINT kHeight = 48;
constexpr D3DCOLOR kBlack = 0xFF000000u;
constexpr D3DCOLOR kRed = 0xFFFF0000u;
constexpr D3DCOLOR kGreen = 0xFF00FF00u;
constexpr D3DCOLOR kBlue = 0xFF0000FFu;

// A pre-transformed vertex with a diffuse colour.
struct ScreenVertex {
  float x, y, z, rhw;
  D3DCOLOR color;
};
// The order of the struct's fields has to match this format: four floats, then the colour, 20
// bytes in all.
constexpr DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

// A vertex transformed by the device, with a diffuse colour.
struct ColorVertex {
  float x, y, z;
  D3DCOLOR color;
};
constexpr DWORD kColorFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;

inline LRESULT TestWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(window, message, wparam, lparam);
}

// A visible pop-up window whose client area is width x height.
inline HWND CreateTestWindow(UINT width = kWidth, UINT height = kHeight) {
  // A class name can be registered only once per process, so the static runs this for the first
  // window alone. A failure is remembered too, and every later call then returns null.
  static const ATOM registered = [] {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = TestWindowProc;
    window_class.lpszClassName = u"d3d9test";
    return RegisterClassExW(&window_class);
  }();
  if (registered == 0) return nullptr;
  // A pop-up without borders has no frame, so the window size given here is also the client size.
  return CreateWindowExW(0, u"d3d9test", u"d3d9 test", WS_POPUP | WS_VISIBLE, 0, 0, static_cast<int>(width),
                         static_cast<int>(height), nullptr, nullptr, nullptr, nullptr);
}

// The back buffer size and format stay zero, which in windowed mode means the client area's size
// and the display's format.
inline D3DPRESENT_PARAMETERS WindowedParameters() {
  D3DPRESENT_PARAMETERS parameters{};
  parameters.Windowed = TRUE;
  parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
  parameters.EnableAutoDepthStencil = TRUE;
  parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
  parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
  return parameters;
}

// Two clockwise triangles covering the pixels [left, right) x [top, bottom): their
// corners sit half a pixel up and left, as the screen-space rule wants.
inline std::vector<ScreenVertex> ScreenQuad(float left, float top, float right, float bottom, D3DCOLOR color,
                                            float z = 0.5f) {
  // Pixel centres lie at whole coordinates in Direct3D 9. A quad from 0 to 8 becomes -0.5 to 7.5
  // and covers the centres 0 to 7, with no centre on an edge.
  left -= 0.5f;
  top -= 0.5f;
  right -= 0.5f;
  bottom -= 0.5f;
  return {{left, top, z, 1.0f, color},    {right, top, z, 1.0f, color}, {left, bottom, z, 1.0f, color},
          {left, bottom, z, 1.0f, color}, {right, top, z, 1.0f, color}, {right, bottom, z, 1.0f, color}};
}

class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = CreateTestWindow();
    ASSERT_NE(window_, nullptr) << "a display is needed (run under xvfb-run)";
    direct3d_ = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(direct3d_, nullptr);
    parameters_ = WindowedParameters();
    // A fatal failure in SetUp skips the test body but still runs TearDown, which is why TearDown
    // checks each pointer for null.
    ASSERT_EQ(direct3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window_, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                      &parameters_, &device_),
              D3D_OK);
  }

  void TearDown() override {
    // Nothing the device did was refused by GL.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    if (device_ != nullptr) {
      // The count must reach zero, so a test that leaves a reference to the device behind fails
      // here.
      EXPECT_EQ(device_->Release(), 0u);
    }
    if (direct3d_ != nullptr) direct3d_->Release();
    if (window_ != nullptr) DestroyWindow(window_);
  }

  std::vector<D3DCOLOR> Read(LONG left, LONG top, LONG right, LONG bottom) {
    // One element per pixel, row by row from the top left. The rectangle must not be inverted, as
    // a negative product would become a huge size.
    std::vector<D3DCOLOR> pixels(static_cast<size_t>((right - left) * (bottom - top)));
    RECT rect{left, top, right, bottom};
    EXPECT_EQ(BxD3D9TestReadRenderTarget(device_, &rect, pixels.data()), D3D_OK);
    return pixels;
  }

  D3DCOLOR Pixel(LONG x, LONG y) { return Read(x, y, x + 1, y + 1)[0]; }

  // Pixels of [left, right) x [top, bottom) that are not `color`.
  int CountOther(LONG left, LONG top, LONG right, LONG bottom, D3DCOLOR color) {
    int other = 0;
    for (D3DCOLOR pixel : Read(left, top, right, bottom)) other += pixel != color;
    return other;
  }

  // The whole target is `inside` within the rectangle and `outside` elsewhere.
  void ExpectRectangle(LONG left, LONG top, LONG right, LONG bottom, D3DCOLOR inside, D3DCOLOR outside) {
    std::vector<D3DCOLOR> pixels = Read(0, 0, kWidth, kHeight);
    int wrong = 0;
    std::string first;
    for (LONG y = 0; y < static_cast<LONG>(kHeight); ++y) {
      for (LONG x = 0; x < static_cast<LONG>(kWidth); ++x) {
        bool in = x >= left && x < right && y >= top && y < bottom;
        // Rows are kWidth apart: pixel (3, 2) is element 2 * 64 + 3 = 131.
        D3DCOLOR got = pixels[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)];
        if (got == (in ? inside : outside)) continue;
        // Only the first mismatch is described, so a wholly wrong target gives one message rather
        // than thousands.
        if (wrong++ == 0) first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") = " + std::to_string(got);
      }
    }
    EXPECT_EQ(wrong, 0) << "first wrong pixel " << first;
  }

  void ClearTo(D3DCOLOR color) {
    // Depth goes to the far value 1, so quads at the default z of 0.5 pass the usual depth test. A
    // failed assertion leaves only this helper, not the calling test.
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, color, 1.0f, 0), D3D_OK);
  }

  // The last argument counts primitives, not vertices: the six vertices of a ScreenQuad are 2 in a
  // triangle list.
  HRESULT DrawScreen(D3DPRIMITIVETYPE type, const std::vector<ScreenVertex>& vertices, UINT primitives) {
    device_->SetFVF(kScreenFvf);
    device_->BeginScene();
    HRESULT result = device_->DrawPrimitiveUP(type, primitives, vertices.data(), sizeof(ScreenVertex));
    device_->EndScene();
    return result;
  }

  // Returns a filled buffer that the caller must release, or null if creation failed. `data` must
  // hold at least `size` bytes.
  IDirect3DVertexBuffer9* MakeVertexBuffer(const void* data, UINT size, DWORD usage = D3DUSAGE_WRITEONLY,
                                           D3DPOOL pool = D3DPOOL_MANAGED) {
    IDirect3DVertexBuffer9* buffer = nullptr;
    EXPECT_EQ(device_->CreateVertexBuffer(size, usage, 0, pool, &buffer, nullptr), D3D_OK);
    if (buffer == nullptr) return nullptr;
    void* bytes = nullptr;
    EXPECT_EQ(buffer->Lock(0, 0, &bytes, 0), D3D_OK);
    std::memcpy(bytes, data, size);
    EXPECT_EQ(buffer->Unlock(), D3D_OK);
    return buffer;
  }

  IDirect3DIndexBuffer9* MakeIndexBuffer(const std::vector<WORD>& indices) {
    IDirect3DIndexBuffer9* buffer = nullptr;
    auto size = static_cast<UINT>(indices.size() * sizeof(WORD));
    EXPECT_EQ(device_->CreateIndexBuffer(size, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &buffer, nullptr),
              D3D_OK);
    if (buffer == nullptr) return nullptr;
    void* bytes = nullptr;
    EXPECT_EQ(buffer->Lock(0, 0, &bytes, 0), D3D_OK);
    std::memcpy(bytes, indices.data(), size);
    EXPECT_EQ(buffer->Unlock(), D3D_OK);
    return buffer;
  }

  // Owned by the fixture and released in TearDown; tests borrow them.
  HWND window_ = nullptr;
  IDirect3D9* direct3d_ = nullptr;
  IDirect3DDevice9* device_ = nullptr;
  D3DPRESENT_PARAMETERS parameters_{};
};

}  // namespace d3d9test
