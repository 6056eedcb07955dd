// One frame through the engine as the drawing benchmarks measure it: a clear, the
// drawing, and a read of one pixel that waits for the frame; the device they draw on; a
// UI control's quad and text drawn bare, the baseline of a screen's own drawing; and the
// registration of a product frame with its baseline over one shared scene, checked to
// send the GPU the same draws.
#pragma once

#include <benchmark/benchmark.h>
#include <d3d9test.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "fail.h"
#include "interleaved.h"
#include "kzoutput.h"
#include "screen/basemodule.h"
#include "shell/scenetransition.h"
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
// plain draw, then, for a cell-shaded view, the shader's; its mesh effects by
// `draw_effect`, none without one (as the view draws them only through the hook the
// game installs).
inline void DrawViewBare(const zyvUICModelView* view, float seconds, bool cell_shaded,
                         int (*draw_effect)(zyvActor*, float) = nullptr) {
  if (view == nullptr || !view->m_bVisible) return;
  VYRSetDefaultTransform();
  VYRTurnAlphaBlend(1);
  VYRTurnAlphaTest(1);
  for (zyvActor* actor : view->m_vModels) {
    if (actor->IsKindOf(&classzyvMeshEffect)) {
      if (draw_effect != nullptr) draw_effect(actor, seconds);
    } else if (cell_shaded) {
      DrawShadedBare(actor, seconds);
    } else if (actor->Model() != nullptr) {
      actor->Draw(seconds, nullptr);
    }
  }
  VYRTurnAlphaTest(0);
  VYRTurnAlphaBlend(0);
}

// A screen's common bar drawn bare, in the screen's order: the bars and the comment,
// the title with the depth test on, the menu buttons, the player's figures.
inline void DrawCommonBarBare(const BaseModule* module) {
  for (const zyvUIComponent* control : {module->bottomBar, module->topBar, module->commentLine})
    DrawControlBare(control);
  VYRTurnZBuffer(1);
  DrawControlBare(module->locationTitle);
  VYRTurnZBuffer(0);
  for (const zyvUICButton* button : module->menuButtons) DrawControlBare(button);
  for (const zyvUIComponent* control : std::initializer_list<const zyvUIComponent*>{
           module->infoButton, module->gradeMark, module->nicknameText, module->levelBar, module->levelText,
           module->money3Text, module->beansText, module->money1Text})
    DrawControlBare(control);
}

// A screen's pop-ups, bare: the options panel and, while a dialog is open, the dialog.
inline void DrawPopupsBare(const BaseModule* module) {
  for (const zyvUIComponent* control : std::initializer_list<const zyvUIComponent*>{
           &module->optionsPanel, module->optionsClose, &module->musicMuteMark, &module->effectMuteMark,
           module->musicToggle, module->effectToggle, module->musicScroll, module->effectScroll})
    DrawControlBare(control);
  if (module->dialogOpen)
    for (const zyvUIComponent* control :
         std::initializer_list<const zyvUIComponent*>{module->quitPanel, module->messagePanel, module->quitButton,
                                                      module->okButton, module->cancelButton, module->messageText})
      DrawControlBare(control);
}

// What a screen draws after its own controls, bare, when it has a common bar, with the
// depth test off: an embedded window its pop-ups; a screen of its own the bar (unless
// hidden), the pop-ups, the cursor and the curtain of its transition.
inline void DrawScreenFrameBare(const BaseModule* module) {
  if (module == nullptr || module->bottomBar == nullptr) return;
  VYRTurnZBuffer(0);
  if (module->embedded) {
    DrawPopupsBare(module);
  } else {
    if (!module->hideBars) DrawCommonBarBare(module);
    DrawPopupsBare(module);
    DrawControlBare(module->cursor);
    if (module->transition != nullptr) {
      DrawControlBare(module->transition->m_pLowerPanel);
      DrawControlBare(module->transition->m_pUpperPanel);
    }
  }
  VYRTurnZBuffer(1);
}

// The scene a program's benchmarks share, made by the first one that runs, so the
// device and the data are set up once and outside every measured loop.
template <class Scene>
Scene& SharedScene() {
  static Scene scene;
  return scene;
}

inline BxD3D9DrawCounts EngineDrawCounts() {
  BxD3D9DrawCounts counts{};
  if (BxD3D9TestDrawCounts(VYRGetDeviceInterface(), &counts) != D3D_OK) Fail("the device does not count its draws");
  return counts;
}

// The draws one frame of `frame` sends to the GPU, by call, and their primitives.
template <class Scene>
BxD3D9DrawCounts FrameDraws(Scene& scene, void (Scene::*frame)()) {
  const BxD3D9DrawCounts before = EngineDrawCounts();
  (scene.*frame)();
  BxD3D9DrawCounts drawn = EngineDrawCounts();
  for (int call = 0; call < 4; ++call) drawn.calls[call] -= before.calls[call];
  drawn.primitives -= before.primitives;
  drawn.blended_primitives -= before.blended_primitives;
  drawn.alpha_tested_primitives -= before.alpha_tested_primitives;
  return drawn;
}

// A baseline is only fair if it draws what the product draws: a product frame, then a
// baseline frame of the state it left, must send the same draws of the same size, as
// many primitives of them blended and alpha-tested, or the program ends saying how they
// differ.
template <class Scene>
Scene& CheckSameDraws(Scene& scene, void (Scene::*baseline_frame)(), void (Scene::*product_frame)()) {
  const BxD3D9DrawCounts product = FrameDraws(scene, product_frame);
  const BxD3D9DrawCounts baseline = FrameDraws(scene, baseline_frame);
  if (std::memcmp(&product, &baseline, sizeof(product)) == 0) return scene;
  std::fprintf(stderr,
               "benchmark: the baseline draws other than the product: draws by call (plain, indexed, user memory, "
               "indexed user memory) %u %u %u %u and %u primitives (%u blended, %u alpha-tested), against the "
               "product's %u %u %u %u and %u (%u, %u)\n",
               baseline.calls[0], baseline.calls[1], baseline.calls[2], baseline.calls[3], baseline.primitives,
               baseline.blended_primitives, baseline.alpha_tested_primitives, product.calls[0], product.calls[1],
               product.calls[2], product.calls[3], product.primitives, product.blended_primitives,
               product.alpha_tested_primitives);
  std::exit(1);
}

// The shared scene, its two sides' draws compared once, before either is measured.
template <class Scene>
Scene& ComparedScene(void (Scene::*baseline_frame)(), void (Scene::*product_frame)()) {
  static Scene& scene = CheckSameDraws(SharedScene<Scene>(), baseline_frame, product_frame);
  return scene;
}

// Registers the baseline and then the product, each a frame of the shared scene run
// for at least half a second of wall time and reported in milliseconds. A frame waits
// for the GL driver's threads, so its wall time is many times the CPU time the
// benchmark's own thread spends: a minimum counted in CPU time would run for minutes.
// Call it to initialise a namespace-scope constant, as BENCHMARK does; run the program
// through RunInterleaved, so the two sides' repetitions take turns.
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
                                 [frame, baseline_frame, product_frame](benchmark::State& state) {
                                   Scene& scene = ComparedScene<Scene>(baseline_frame, product_frame);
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
