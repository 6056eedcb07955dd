// Shared by the framework's tests: pictures made on the spot, and a script of steps
// run from the message loop's idle hook while a dialog runs modally.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <functional>
#include <vector>

#include <afxwin.h>
#include <bxmfctest.h>
#include <bxresource.h>

namespace mfctest {

// A PNG picture whose pixel (x, y) is pixel(x, y) as 0xAARRGGBB.
inline std::vector<BYTE> MakePng(int nWidth, int nHeight, const std::function<uint32_t(int, int)>& pixel) {
  std::vector<uint32_t> pixels(static_cast<size_t>(nWidth) * nHeight);
  for (int y = 0; y < nHeight; ++y)
    for (int x = 0; x < nWidth; ++x) pixels[static_cast<size_t>(y) * nWidth + x] = pixel(x, y);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(nWidth);
  image.height = static_cast<png_uint_32>(nHeight);
  image.format = PNG_FORMAT_BGRA;
  png_alloc_size_t nSize = 0;
  png_image_write_to_memory(&image, nullptr, &nSize, 0, pixels.data(), 0, nullptr);
  std::vector<BYTE> data(nSize);
  png_image_write_to_memory(&image, data.data(), &nSize, 0, pixels.data(), 0, nullptr);
  data.resize(nSize);
  return data;
}

inline std::vector<BYTE> SolidPng(int nWidth, int nHeight, COLORREF color) {
  uint32_t pixel = 0xFF000000u | (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
  return MakePng(nWidth, nHeight, [pixel](int, int) { return pixel; });
}

// Steps run one after another from the idle hook; a step returns true when it is
// done (a step that waits returns false until its condition holds). A script that
// has not finished after ten seconds ends the running dialog with kTimedOut.
class Script {
 public:
  static constexpr int kTimedOut = -99;
  using Step = std::function<bool(CDialog*)>;

  explicit Script(std::vector<Step> steps) : m_steps(std::move(steps)), m_nStart(SDL_GetTicks64()) {
    BxTestSetIdleHook([this](CDialog* pActive) { Run(pActive); });
  }
  ~Script() { BxTestSetIdleHook(nullptr); }

  bool Finished() const { return m_nNext == m_steps.size(); }

  // A step that runs once.
  static Step Do(std::function<void(CDialog*)> action) {
    return [action](CDialog* pActive) {
      action(pActive);
      return true;
    };
  }

 private:
  void Run(CDialog* pActive) {
    if (pActive == nullptr) return;
    if (SDL_GetTicks64() - m_nStart > 10000) {
      ADD_FAILURE() << "script stopped at step " << m_nNext;
      pActive->EndDialog(kTimedOut);
      return;
    }
    if (m_nNext < m_steps.size() && m_steps[m_nNext](pActive)) ++m_nNext;
  }

  std::vector<Step> m_steps;
  size_t m_nNext = 0;
  Uint64 m_nStart;
};

inline std::string TextOf(CWnd* pWnd) {
  char buffer[512];
  pWnd->GetWindowText(buffer, sizeof(buffer));
  return buffer;
}

}  // namespace mfctest
