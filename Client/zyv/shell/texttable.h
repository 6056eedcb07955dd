// Visible texts by section and key, read from ".\Misc\zyvtext.dat" in ".\Misc\vst.zga".
// A table holds only the sections its owner loaded.
#pragma once

#include <map>
#include <string>

#include "shell/widestring.h"

class TextTable {
 public:
  TextTable();
  virtual ~TextTable();

  // Reads the file's first section of this name; 0 when that section holds no entry,
  // 1 otherwise (also when the file or the section is missing). A section already
  // loaded keeps its texts.
  int LoadSection(const char* name);
  int LoadCommons();
  // The same over text already in memory.
  int LoadSectionFrom(const char* data, DWORD size, const char* name);

  // The stored text (each "|" a line break, ending with one), or an empty string.
  WideString GetText(const char* section, const char* key) const;
  void Clear();

 private:
  typedef std::map<std::string, std::string> Section;
  std::map<std::string, Section> m_Sections;
};
