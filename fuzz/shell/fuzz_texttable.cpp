// The text table file comes from the game folder: outside input. The input is read
// once as a table: the last section it names is loaded (the search passes every line
// before it), then every key of the input is looked up there; no read or write may
// leave the buffers, and every text found ends with its line feed.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "shell/texttable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file(reinterpret_cast<const char*>(data), size);
  std::string section;
  std::vector<std::string> keys;
  for (size_t start = 0; start < file.size();) {
    size_t end = file.find('\n', start);
    if (end == std::string::npos) end = file.size();
    const std::string line = file.substr(start, end - start);
    start = end + 1;
    if (line.size() >= 2 && line[0] == '[')
      section = line.substr(1, line.size() - 2);
    else
      keys.push_back(line.substr(0, line.find('=')));
  }
  TextTable table;
  table.LoadSectionFrom(file.data(), static_cast<DWORD>(file.size()), section.c_str());
  for (const std::string& key : keys) {
    WideString text = table.GetText(section.c_str(), key.c_str());
    DWORD length = text.GetLength();
    if (length > 0 && text.text[length - 1] != u'\n' && length != 1023) abort();
  }
  return 0;
}
