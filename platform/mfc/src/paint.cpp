// Painting: a top-level window is drawn whole into its picture (the face colour,
// then every visible control in creation order) and the picture is shown.
#include "mfcstate.h"

namespace bxmfc {

namespace {

void PaintChild(Window* pWindow, const Canvas& parent) {
  Canvas canvas = parent.ForChild(pWindow->rect);
  switch (pWindow->kind) {
    case Kind::kButton:
      PaintButton(pWindow, canvas);
      break;
    case Kind::kEdit:
      PaintEdit(pWindow, canvas);
      break;
    case Kind::kStatic:
      PaintStatic(pWindow, canvas);
      break;
    case Kind::kProgress:
      PaintProgress(pWindow, canvas);
      break;
    case Kind::kDialog:
      break;
  }
}

void Present(Window* pTop) {
  SDL_Surface* pScreen = SDL_GetWindowSurface(pTop->pSdl);
  if (pScreen == nullptr) return;
  SDL_BlitSurface(pTop->pFrame, nullptr, pScreen, nullptr);
  SDL_UpdateWindowSurface(pTop->pSdl);
}

}  // namespace

void Invalidate(Window* pWindow) {
  if (Window* pTop = TopLevelOf(pWindow)) pTop->bNeedsPaint = true;
}

Font& FontOf(Window* pWindow) {
  if (Font* pFont = FontFromHandle(pWindow->hFont)) return *pFont;
  return *TopLevelOf(pWindow)->pDialogFont;
}

void PaintTopLevel(Window* pTop) {
  RECT area{0, 0, pTop->pFrame->w, pTop->pFrame->h};
  Canvas canvas{pTop->pFrame, POINT{0, 0}, area};
  canvas.Fill(area, kColorFace);
  for (auto& child : pTop->children)
    if ((child->dwStyle & WS_VISIBLE) != 0) PaintChild(child.get(), canvas);
  pTop->bNeedsPaint = false;
  if (pTop->bShown) Present(pTop);
}

}  // namespace bxmfc
