// What the Direct3D layer's benchmarks share: a device in a window of the window
// layer with geometry in its buffers, and for the baseline a plain GL context that
// draws the same geometry into a framebuffer of the same size.
#pragma once

#include <d3d9.h>

#include <cstring>
#include <vector>

#include "plain_gl.h"

namespace bench {

constexpr int kSize = 256;

// A position and a D3DCOLOR.
struct ColorVertex {
  float x, y, z;
  DWORD color;
};

inline LRESULT WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(window, message, wparam, lparam);
}

// A device drawing into a visible kSize x kSize window, presenting at once.
inline IDirect3DDevice9* MakeDevice() {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = WindowProc;
  window_class.lpszClassName = u"bench";
  RegisterClassExW(&window_class);
  HWND window = CreateWindowExW(0, u"bench", u"bench", WS_POPUP | WS_VISIBLE, 0, 0, kSize, kSize, nullptr, nullptr,
                                nullptr, nullptr);
  IDirect3D9* direct3d = Direct3DCreate9(D3D_SDK_VERSION);
  if (window == nullptr || direct3d == nullptr) Fail("no display (run under xvfb-run)");
  D3DPRESENT_PARAMETERS parameters{};
  parameters.Windowed = TRUE;
  parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
  parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
  parameters.EnableAutoDepthStencil = TRUE;
  parameters.AutoDepthStencilFormat = D3DFMT_D24X8;
  parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
  IDirect3DDevice9* device = nullptr;
  if (FAILED(direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                    &parameters, &device)))
    Fail("no device");
  return device;
}

// Managed buffers holding the vertices and the indices.
inline void MakeBuffers(IDirect3DDevice9* device, const std::vector<ColorVertex>& vertices,
                        const std::vector<WORD>& indices, IDirect3DVertexBuffer9** vertex_buffer,
                        IDirect3DIndexBuffer9** index_buffer) {
  auto vertex_bytes = static_cast<UINT>(vertices.size() * sizeof(ColorVertex));
  auto index_bytes = static_cast<UINT>(indices.size() * sizeof(WORD));
  device->CreateVertexBuffer(vertex_bytes, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, vertex_buffer, nullptr);
  device->CreateIndexBuffer(index_bytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, index_buffer, nullptr);
  if (*vertex_buffer == nullptr || *index_buffer == nullptr) Fail("no buffers");
  void* data = nullptr;
  (*vertex_buffer)->Lock(0, 0, &data, 0);
  std::memcpy(data, vertices.data(), vertex_bytes);
  (*vertex_buffer)->Unlock();
  (*index_buffer)->Lock(0, 0, &data, 0);
  std::memcpy(data, indices.data(), index_bytes);
  (*index_buffer)->Unlock();
}

// The plain GL context with a depth buffer, the geometry in GL buffers bound as the
// vertex and colour arrays.
class PlainGlTarget {
 public:
  PlainGlTarget(const std::vector<ColorVertex>& vertices, const std::vector<WORD>& indices) {
    GLuint buffers[2] = {};
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(ColorVertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(WORD)), indices.data(),
                 GL_STATIC_DRAW);
    glVertexPointer(3, GL_FLOAT, sizeof(ColorVertex), nullptr);
    glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, sizeof(ColorVertex), reinterpret_cast<const void*>(12));
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
  }

  // Current, and cleared to black.
  void BeginFrame() { context_.BeginFrame(); }
  // Waits for the frame to be drawn.
  GLuint EndFrame() { return context_.EndFrame(); }

 private:
  PlainGlContext context_{kSize, kSize, PlainGlContext::kColorAndDepth};
};

}  // namespace bench
