#include "shell/texttable.h"

#include <algorithm>

#include "kzfile.h"
#include "kzzga.h"
#include "shell/bytetext.h"

namespace {

const char kArchive[] = ".\\Misc\\vst.zga";
const char kMember[] = ".\\Misc\\zyvtext.dat";

// Longest line, section name and key; longer ones are cut to these.
const size_t kLineLimit = 1023;
const size_t kNameLimit = 255;
const size_t kTextLimit = 1023;

// Reads the lines of the file one at a time, keeping only 7-bit printable bytes.
class LineReader {
 public:
  LineReader(const char* data, DWORD size) : m_pData(data), m_nSize(size), m_nPos(0) {}

  bool AtEnd() const { return m_nPos >= m_nSize; }

  // The next line without its line feed; the part beyond the limit is skipped.
  std::string Next() {
    std::string line;
    while (m_nPos < m_nSize) {
      unsigned char c = static_cast<unsigned char>(m_pData[m_nPos++]);
      if (c == '\n') break;
      if (c >= 32 && c < 128 && line.size() < kLineLimit) line.push_back(static_cast<char>(c));
    }
    return line;
  }

 private:
  const char* m_pData;
  DWORD m_nSize;
  DWORD m_nPos;
};

// "[Name]" gives Name: the first and the last character go, whatever the last one is.
bool SectionNameOf(const std::string& line, std::string* name) {
  if (line.empty() || line[0] != '[') return false;
  *name = line.size() < 2 ? std::string() : line.substr(1, line.size() - 2).substr(0, kNameLimit);
  return true;
}

// Each "|" piece followed by a line feed.
std::string StoredText(const std::string& value) {
  std::string text;
  text.reserve(value.size() + 1);
  for (char c : value) text.push_back(c == '|' ? '\n' : c);
  text.push_back('\n');
  return text;
}

}  // namespace

TextTable::TextTable() {}

TextTable::~TextTable() {}

int TextTable::LoadSection(const char* name) {
  __KZZGA* archive = nullptr;
  unsigned char* data = nullptr;
  DWORD size = 0;
  if (KZOpenZGA(&archive, kArchive)) {
    size = KZFileBufferRead(archive, kMember, &data);
    KZCloseZGA(archive);
  }
  if (size == 0) return 1;
  int result = LoadSectionFrom(reinterpret_cast<const char*>(data), size, name);
  KZFileBufferRelease(data);
  return result;
}

int TextTable::LoadCommons() { return LoadSection("Commons"); }

int TextTable::LoadSectionFrom(const char* data, DWORD size, const char* name) {
  std::string wanted(name != nullptr ? name : "");
  LineReader reader(data, size);
  std::string found;
  bool matched = false;
  while (!matched && !reader.AtEnd()) matched = SectionNameOf(reader.Next(), &found) && found == wanted;
  if (!matched) return 1;

  Section section;
  for (std::string line = reader.Next(); !line.empty(); line = reader.Next()) {
    size_t equals = line.find('=');
    if (equals == std::string::npos) continue;  // no meaning; skipped
    section.emplace(line.substr(0, std::min(equals, kNameLimit)), StoredText(line.substr(equals + 1)));
  }
  if (section.empty()) return 0;
  m_Sections.emplace(wanted, std::move(section));
  return 1;
}

WideString TextTable::GetText(const char* section, const char* key) const {
  WideString result;
  if (section == nullptr || key == nullptr) return result;
  auto loaded = m_Sections.find(section);
  if (loaded == m_Sections.end()) return result;
  auto entry = loaded->second.find(key);
  if (entry == loaded->second.end()) return result;
  result.AssignAnsi(BoundedBytes(entry->second.c_str(), kTextLimit).c_str());
  return result;
}

void TextTable::Clear() { m_Sections.clear(); }
