#include "screenhost.h"

#include "gameapplication.h"

GameScreenHost g_ScreenHost;

namespace {

GameApplication* Game() { return GameApplication::GetGame(); }

FontResource* FontAt(const std::vector<FontResource*>& fonts, int index) {
  return index >= 0 && static_cast<size_t>(index) < fonts.size() ? fonts[index] : nullptr;
}

}  // namespace

FontResource* GameScreenHost::MainFont() { return Game() != nullptr ? Game()->mainFont : nullptr; }
float GameScreenHost::Elapsed() { return Game() != nullptr ? Game()->elapsed : 0; }
int GameScreenHost::ChangeModule(int id, int delete_old) {
  return Game() != nullptr ? Game()->ChangeModule(id, delete_old) : 0;
}

void GameScreenHost::FocusEditWindow() {
  if (Game() == nullptr || Game()->editWindow == nullptr) return;
  SetWindowTextW(Game()->editWindow, u"");
  SetFocus(Game()->editWindow);
}

FontResource* GameScreenHost::FaceFont(int index) {
  return Game() != nullptr ? FontAt(Game()->faceFonts, index) : nullptr;
}
FontResource* GameScreenHost::BubbleFont(int index) {
  return Game() != nullptr ? FontAt(Game()->faceFontsBold, index) : nullptr;
}

FontResource* GameScreenHost::VerdanaFont(int height) {
  if (Game() == nullptr) return nullptr;
  switch (height) {
    case 11:
      return Game()->font11Bold;
    case 12:
      return Game()->font12Bold;
    case 13:
      return Game()->mainFont;
    default:
      return nullptr;
  }
}

HWND GameScreenHost::EditWindow() { return Game() != nullptr ? Game()->editWindow : nullptr; }

int GameScreenHost::SplitTextAtWidth(WideString& text, int font_index, int width, WideString& rest) {
  return Game() != nullptr ? Game()->SplitTextAtWidth(text, font_index, width, rest) : 0;
}

TextTable* GameScreenHost::TooltipTexts() { return g_pTooltipTexts; }
PhotoPartFlags* GameScreenHost::PhotoParts() { return g_pPhotoPartFlags; }

void GameScreenHost::SetLoadStep(int step) {
  if (Game() != nullptr) Game()->loadingStepCount = step;
}

void GameScreenHost::SetMatchLoading(int loading) {
  if (Game() != nullptr) Game()->matchLoading = loading;
}
