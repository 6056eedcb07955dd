// What the file server and the account server send the launcher: file lists and
// login and profile replies, as arbitrary text. A list entry must never name a path
// that could lead out of the game folder.
#include <cstdint>
#include <string>

#include "accountpages.h"
#include "characterlist.h"
#include "downloadlist.h"

namespace {

bool LeavesTheGameFolder(const std::string& path) {
  if (path.find(':') != std::string::npos || path.find('\\') != std::string::npos) return true;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part == "..") return true;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);  // the replies are zero-terminated text

  CDownloadList list;
  list.ParseFileList(text.c_str());
  for (int i = 0; i < list.GetCount(); ++i)
    if (LeavesTheGameFolder(list.GetEntry(i).strLocalPath)) __builtin_trap();

  static CCharacterList* characters = new CCharacterList();
  int taken = ParseCharacterReply(text.c_str(), characters, CCharacterList::kMaxCharacters);
  if (taken < 0 || taken > CCharacterList::kMaxCharacters || taken != characters->GetCount()) __builtin_trap();

  std::string token;
  ExtractProfileToken(text.c_str(), &token);
  return 0;
}
