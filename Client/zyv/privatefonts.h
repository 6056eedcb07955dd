// The fonts the game brings along in ".\Font\": made available to this process at
// start, so that the face names of the font face table name them, and withdrawn at
// close.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class PrivateFontFolder {
 public:
  // Registers, for this process only, every TrueType and OpenType file (".ttf",
  // ".ttc", ".otf") of `folder` (ending with '\') and remembers each one taken; returns
  // how many were taken. A missing folder registers nothing.
  int Register(const WCHAR* folder);
  // Withdraws exactly the files Register took; harmless when run again.
  void Unregister();
  const std::vector<std::u16string>& Files() const { return m_Files; }

 private:
  std::vector<std::u16string> m_Files;
};

// The game's folder of private fonts, beside the program.
extern const WCHAR kPrivateFontFolder[];
