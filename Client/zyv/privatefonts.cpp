#include "privatefonts.h"

const WCHAR kPrivateFontFolder[] = u".\\Font\\";

namespace {

// The font files the system's font registration takes that hold outlines.
const WCHAR* const kFontPatterns[] = {u"*.ttf", u"*.ttc", u"*.otf"};

}  // namespace

int PrivateFontFolder::Register(const WCHAR* folder) {
  int taken = 0;
  for (const WCHAR* pattern : kFontPatterns) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((std::u16string(folder) + pattern).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) continue;
    do {
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
      std::u16string path = std::u16string(folder) + found.cFileName;
      if (AddFontResourceExW(path.c_str(), FR_PRIVATE, nullptr) > 0) {
        m_Files.push_back(path);
        ++taken;
      }
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  return taken;
}

void PrivateFontFolder::Unregister() {
  for (const std::u16string& path : m_Files) RemoveFontResourceExW(path.c_str(), FR_PRIVATE, nullptr);
  // The list's storage goes too: the game's close leaves none of its blocks behind.
  std::vector<std::u16string>().swap(m_Files);
}
