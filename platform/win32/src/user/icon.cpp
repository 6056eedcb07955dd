// Icons: a program's own icon and icon files, and the picture a window shows for its
// class's icon.
#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "icon_file.h"
#include "user_state.h"

using namespace bxuser;

namespace {

// The size of the image taken from an icon file.
constexpr int kIconSize = 32;

// Icon handles are their images; guarded by StateLock().
std::unordered_map<HICON, std::unique_ptr<CursorImage>>& Icons() {
  static auto* icons = new std::unordered_map<HICON, std::unique_ptr<CursorImage>>;
  return *icons;
}

bool EndsWithIgnoringCase(const std::string& text, const char* suffix) {
  const size_t length = strlen(suffix);
  if (text.size() < length) return false;
  return std::equal(text.end() - static_cast<long>(length), text.end(), suffix,
                    [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// An icon file is read as it is. A program's icons live, on this system, in the icon
// file beside it with its name and the extension ".ico" (taking the place of ".exe").
std::string IconFileOf(const std::string& file) {
  if (EndsWithIgnoringCase(file, ".ico")) return file;
  if (EndsWithIgnoringCase(file, ".exe")) return file.substr(0, file.size() - 4) + ".ico";
  return file + ".ico";
}

}  // namespace

namespace bxuser {

void ShowClassIcon(SDL_Window* window, HICON icon) {
  std::lock_guard<std::mutex> lock(StateLock());
  auto found = Icons().find(icon);
  if (window == nullptr || found == Icons().end()) return;
  CursorImage& image = *found->second;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(image.argb.data(), image.width, image.height, 32,
                                                            image.width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return;
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}

}  // namespace bxuser

HICON ExtractIconA(HINSTANCE, LPCSTR file, UINT index) {
  if (file == nullptr || index != 0) return nullptr;
  std::vector<uint8_t> bytes;
  auto image = std::make_unique<CursorImage>();
  if (!ReadWholeFile(BxHostPath(IconFileOf(file).c_str()), &bytes) ||
      !ParseCursorFile(bytes.data(), bytes.size(), kIconSize, image.get())) {
    return nullptr;
  }
  auto icon = reinterpret_cast<HICON>(image.get());
  std::lock_guard<std::mutex> lock(StateLock());
  Icons().emplace(icon, std::move(image));
  return icon;
}

BOOL DestroyIcon(HICON icon) {
  std::lock_guard<std::mutex> lock(StateLock());
  if (Icons().erase(icon) == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
