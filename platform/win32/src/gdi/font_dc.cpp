// Device contexts that carry a font, and measuring text on them.
#include <mutex>
#include <set>

#include "bxfont.h"

struct HDC__ {
  std::shared_ptr<bxfont::Font> font;
};

namespace bxfont {
namespace {

std::mutex& ContextLock() {
  static std::mutex lock;
  return lock;
}

std::set<HDC>& LiveContexts() {
  static std::set<HDC> contexts;
  return contexts;
}

// The handle is looked up before it is dereferenced, so a null or deleted one gives null. The
// returned copy keeps the font alive if the context is deleted meanwhile.
std::shared_ptr<Font> FontOf(HDC dc) {
  std::lock_guard<std::mutex> guard(ContextLock());
  return LiveContexts().count(dc) != 0 ? dc->font : nullptr;
}

}  // namespace

HDC CreateFontDC(std::shared_ptr<Font> font) {
  HDC dc = new HDC__{std::move(font)};
  std::lock_guard<std::mutex> guard(ContextLock());
  LiveContexts().insert(dc);
  return dc;
}

// Only the call that removes the handle from the set deletes it, so a repeated delete does
// nothing. The font may be destroyed outside the lock.
void DeleteFontDC(HDC dc) {
  {
    std::lock_guard<std::mutex> guard(ContextLock());
    if (LiveContexts().erase(dc) == 0) return;
  }
  delete dc;
}

}  // namespace bxfont

BOOL GetTextExtentExPointW(HDC dc, LPCWSTR text, int count, int max_extent, LPINT fit, LPINT dx, LPSIZE size) {
  std::shared_ptr<bxfont::Font> font = bxfont::FontOf(dc);
  if (font == nullptr || count < 0 || (text == nullptr && count > 0) || size == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  int width = 0;
  int fitting = 0;
  int index = 0;
  while (index < count) {
    int start = index;
    width += font->Advance(bxfont::NextCodePoint(text, count, &index));
    bool fits = width <= max_extent;
    // Counts units only while all before them fitted: advances 7, 7, 7 with a limit of 15 give 2,
    // while the size still reports 21.
    if (fits && fitting == start) fitting = index;
    // Both units of a surrogate pair carry the width up to the whole character.
    for (int unit = start; unit < index; ++unit) {
      // Without a fit pointer the limit is ignored and each unit gets its width.
      if (dx != nullptr && (fit == nullptr || fits)) dx[unit] = width;
    }
  }
  if (fit != nullptr) *fit = fitting;
  size->cx = width;
  size->cy = font->height();
  return TRUE;
}
