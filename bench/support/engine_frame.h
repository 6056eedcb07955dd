// One frame through the engine as the drawing benchmarks measure it: a clear, the
// drawing, and a read of one pixel that waits for the frame; the device they draw on; a
// UI control's quad and text drawn bare, the baseline of a screen's own drawing; and the
// registration of a product frame with its baseline over one shared scene.
#pragma once

#include <benchmark/benchmark.h>
#include <d3d9test.h>

#include <initializer_list>

#include "fail.h"
#include "kzoutput.h"
#include "shell/basemodule.h"
#include "shell/uicbutton.h"
#include "shell/uicmodelview.h"
#include "shell/uicomponent.h"
#include "shell/zyvactor.h"
#include "vyr.h"

namespace bench {

// The engine's window and device, the log kept quiet.
inline void CreateEngineDevice(const WCHAR* title, int width = 1024, int height = 768) {
  KZOutputSetLevel(0);
  if (!VYRCreate(0) || !VYRCreateWindowFrame(title, 1, width, height, nullptr, nullptr, 0) || !VYRCreateDevice(32))
    Fail("no device (run under xvfb-run)");
}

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

// The control's quad, when shown: a screen-space quad under the flat transform, a flat
// 3D one in front of the default camera, each with the control's blending.
inline void DrawControlQuadBare(const zyvUIComponent* control) {
  if (control == nullptr || !control->m_bVisible || !control->m_bDrawQuad) return;
  if (control->m_b2D) {
    VYRSetFlatTransform(1024, 768);
  } else {
    VYRSetDefaultTransform();
  }
  if (control->m_bBlend) {
    VYRTurnAlphaBlendTransparent(control->m_nAlpha);
    VYRTurnAlphaBlend(1);
    VYRTurnAlphaTestCmp(1, 1, D3DCMP_GREATEREQUAL);
  }
  VYRPrimitiveRender(control->Quad());
  VYRTurnAlphaBlendTransparent(255);
  VYRTurnAlphaBlend(0);
  VYRTurnAlphaTestCmp(0, 0xFF, D3DCMP_GREATEREQUAL);
}

// The control's quad and its text, when shown; a button without a picture for its
// state draws nothing, as the button itself does.
inline void DrawControlBare(const zyvUIComponent* control) {
  if (control == nullptr || !control->m_bVisible) return;
  if (control->IsKindOf(&classzyvUICButton)) {
    const auto* button = static_cast<const zyvUICButton*>(control);
    if (button->m_pStateTexture[button->m_nState] == nullptr) return;
  }
  DrawControlQuadBare(control);
  if (control->m_pFont != nullptr && control->m_strText.text != nullptr) {
    __KZRECT rect{static_cast<LONG>(control->m_fX), static_cast<LONG>(control->m_fY),
                  static_cast<LONG>(control->m_fX + control->m_fWidth),
                  static_cast<LONG>(control->m_fY + control->m_fHeight)};
    VYRDXFontDrawTextE(UIFontOf(control->m_pFont), &rect, control->m_dwTextColor, control->m_dwTextFormat,
                       control->m_strText.text);
  }
}

// A cell-shaded model as the engine draws it: its plain draw, then the shader's.
inline void DrawShadedBare(zyvActor* actor, float seconds) {
  if (actor == nullptr || actor->Model() == nullptr) return;
  actor->Draw(seconds, nullptr);
  VYRVMHDrawShader(actor->Model(), CellShadingEffect, CellShadingTechnique, &zyvActor::CellShadingCallback);
}

// A model view's models as the engine draws them, with the view's states: each model's
// plain draw, then, for a cell-shaded view, the shader's.
inline void DrawViewBare(const zyvUICModelView* view, float seconds, bool cell_shaded) {
  if (view == nullptr || !view->m_bVisible) return;
  VYRSetDefaultTransform();
  VYRTurnAlphaBlend(1);
  VYRTurnAlphaTest(1);
  for (zyvActor* actor : view->m_vModels) {
    if (cell_shaded) {
      DrawShadedBare(actor, seconds);
    } else if (actor->Model() != nullptr) {
      actor->Draw(seconds, nullptr);
    }
  }
  VYRTurnAlphaTest(0);
  VYRTurnAlphaBlend(0);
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

// What a screen draws after its own controls, bare, when it has a common bar: the bar
// (unless hidden) and the cursor, with the depth test off.
inline void DrawScreenFrameBare(const BaseModule* module) {
  if (module == nullptr || module->bottomBar == nullptr) return;
  VYRTurnZBuffer(0);
  if (!module->hideBars) DrawCommonBarBare(module);
  DrawControlBare(module->cursor);
  VYRTurnZBuffer(1);
}

// An embedded messenger window drawn bare: its controls, with the depth test off as the
// window draws them, then its frame.
inline void DrawMessengerBare(const BaseModule* messenger) {
  if (messenger == nullptr) return;
  VYRTurnZBuffer(0);
  for (const zyvUIComponent* control : messenger->ownedWidgets) DrawControlBare(control);
  VYRTurnZBuffer(1);
  DrawScreenFrameBare(messenger);
}

// The scene a program's benchmarks share, made by the first one that runs, so the
// device and the data are set up once and outside every measured loop.
template <class Scene>
Scene& SharedScene() {
  static Scene scene;
  return scene;
}

// Registers the baseline and then the product, each a frame of the shared scene run
// for at least half a second of wall time and reported in milliseconds. A frame waits
// for the GL driver's threads, so its wall time is many times the CPU time the
// benchmark's own thread spends: a minimum counted in CPU time would run for minutes.
// Call it to initialise a namespace-scope constant, as BENCHMARK does.
template <class Scene>
bool RegisterFramePair(const char* baseline, void (Scene::*baseline_frame)(), const char* product,
                       void (Scene::*product_frame)()) {
  struct Entry {
    const char* name;
    void (Scene::*frame)();
  };
  for (const Entry& entry : {Entry{baseline, baseline_frame}, Entry{product, product_frame}}) {
    const auto frame = entry.frame;
    benchmark::RegisterBenchmark(entry.name,
                                 [frame](benchmark::State& state) {
                                   Scene& scene = SharedScene<Scene>();
                                   // Untimed: a side's first frame compiles its shaders and
                                   // fills its caches, and would be a run of its own.
                                   (scene.*frame)();
                                   for (auto _ : state) (scene.*frame)();
                                 })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(0.5);
  }
  return true;
}

}  // namespace bench
