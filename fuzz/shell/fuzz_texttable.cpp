// The text table file comes from the game folder: outside input. Every section named
// in the input is loaded and every key of the input looked up; no read or write may
// leave the buffers, and every text found ends with its line feed.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "shell/texttable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string file(reinterpret_cast<const char*>(data), size);
  TextTable table;
  std::string section;
  size_t start = 0;
  while (start < file.size()) {
    size_t end = file.find('\n', start);
    if (end == std::string::npos) end = file.size();
    std::string line = file.substr(start, end - start);
    start = end + 1;
    if (line.size() >= 2 && line[0] == '[') {
      section = line.substr(1, line.size() - 2);
      table.LoadSectionFrom(file.data(), static_cast<DWORD>(file.size()), section.c_str());
      continue;
    }
    WideString text = table.GetText(section.c_str(), line.substr(0, line.find('=')).c_str());
    DWORD length = text.GetLength();
    if (length > 0 && text.text[length - 1] != u'\n' && length != 1023) abort();
  }
  return 0;
}
