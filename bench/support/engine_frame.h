// One frame through the engine as the screens' benchmarks measure it: a clear, the
// drawing, and a read of one pixel that waits for the frame; and a UI control's quad
// and text drawn bare, the baseline of a screen's own drawing.
#pragma once

#include <benchmark/benchmark.h>
#include <d3d9test.h>

#include <initializer_list>

#include "shell/basemodule.h"
#include "shell/uicomponent.h"
#include "vyr.h"

namespace bench {

inline void BeginEngineFrame() {
  VYRSetBackgroundColor(0xFF000000u);
  VYRClearDevice(1, 1, 0);
  VYRBeginScene();
}

inline void EndEngineFrame() {
  VYREndScene();
  RECT corner{1, 1, 2, 2};
  D3DCOLOR pixel = 0;
  BxD3D9TestReadRenderTarget(VYRGetDeviceInterface(), &corner, &pixel);
  benchmark::DoNotOptimize(pixel);
}

// The control's quad in screen space and its text, when shown.
inline void DrawControlBare(const zyvUIComponent* control) {
  if (control == nullptr || !control->m_bVisible) return;
  if (control->m_bDrawQuad) {
    VYRSetFlatTransform(1024, 768);
    VYRTurnAlphaBlend(1);
    VYRPrimitiveRender(control->Quad());
    VYRTurnAlphaBlend(0);
  }
  if (control->m_pFont != nullptr && control->m_strText.text != nullptr) {
    __KZRECT rect{static_cast<LONG>(control->m_fX), static_cast<LONG>(control->m_fY),
                  static_cast<LONG>(control->m_fX + control->m_fWidth),
                  static_cast<LONG>(control->m_fY + control->m_fHeight)};
    VYRDXFontDrawTextE(UIFontOf(control->m_pFont), &rect, control->m_dwTextColor, control->m_dwTextFormat,
                       control->m_strText.text);
  }
}

// A screen's common bar drawn bare: its pictures, texts and menu buttons.
inline void DrawCommonBarBare(const BaseModule* module) {
  for (const zyvUIComponent* control : std::initializer_list<const zyvUIComponent*>{
           module->bottomBar, module->topBar, module->locationTitle, module->commentLine,
           static_cast<const zyvUIComponent*>(module->infoButton), module->gradeMark, module->nicknameText,
           static_cast<const zyvUIComponent*>(module->levelBar), module->levelText, module->money3Text,
           module->beansText, module->money1Text})
    DrawControlBare(control);
  for (const zyvUICButton* button : module->menuButtons) DrawControlBare(button);
}

}  // namespace bench
