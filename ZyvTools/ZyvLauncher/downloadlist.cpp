/*
 * Turns the file-list reply into download entries. Text passes through ForEachListLine,
 * SplitListLine and MakeLocalPath in turn, and an entry is stored after they all accept its line.
 * A rejected line is skipped without stopping the rest.
 */
#include "downloadlist.h"

#include "md5.h"

namespace {

// Executables in use while the launcher runs, and the names they are downloaded as.
struct RunningProgram {
  const char* pszName;
  const char* pszReplacement;
};
constexpr RunningProgram kRunningPrograms[] = {
    {"BXLauncher.exe", "BXLauncher.tmp"},
    {"Brallox.exe", "Brallox.tmp"},
};

}  // namespace

// A line is handed over at its newline, so text after the last newline is dropped. Bytes outside
// 32 to 126 vanish, which removes the CR of a CRLF ending.
void ForEachListLine(const char* pszList, const std::function<bool(const std::string&)>& handle) {
  std::string strLine;
  bool bTooLong = false;
  for (const char* p = pszList; *p != '\0'; ++p) {
    auto byte = static_cast<unsigned char>(*p);
    if (byte == '\n') {
      // An overlong line is skipped whole, never passed on cut. A false from the handler ends the
      // walk.
      if (!bTooLong && !handle(strLine)) return;
      strLine.clear();
      bTooLong = false;
    } else if (byte >= 32 && byte <= 126) {
      if (strLine.size() < kMaxListLine)
        strLine.push_back(static_cast<char>(byte));
      else
        bTooLong = true;
    }
  }
}

std::vector<std::string> SplitListLine(const std::string& strLine, const std::vector<size_t>& anMaxLengths) {
  std::vector<std::string> fields;
  size_t nStart = 0;
  while (true) {
    size_t nComma = strLine.find(',', nStart);
    fields.push_back(strLine.substr(nStart, nComma == std::string::npos ? std::string::npos : nComma - nStart));
    if (nComma == std::string::npos) break;
    nStart = nComma + 1;
  }
  // The count must match exactly, and a trailing comma counts as one more, empty field. An empty
  // result means rejection.
  if (fields.size() != anMaxLengths.size()) return {};
  for (size_t i = 0; i < fields.size(); ++i)
    if (fields[i].size() > anMaxLengths[i]) return {};
  return fields;
}

// Directory "\Misc\" and name "a.dat" give "./Misc/a.dat". Backslashes are turned first so that
// one check finds ".." between either kind of slash; "a..b" is allowed. The output is written on
// success alone.
bool MakeLocalPath(const std::string& strDir, const std::string& strName, std::string* pstrPath) {
  if (strName.empty()) return false;
  std::string strPath = "." + strDir + strName;
  for (char& c : strPath)
    if (c == '\\') c = '/';
  if (strPath.find(':') != std::string::npos || strPath.back() == '/') return false;
  size_t nStart = 0;
  while (nStart <= strPath.size()) {
    size_t nSlash = strPath.find('/', nStart);
    if (nSlash == std::string::npos) nSlash = strPath.size();
    if (strPath.compare(nStart, nSlash - nStart, "..") == 0) return false;
    nStart = nSlash + 1;
  }
  *pstrPath = strPath;
  return true;
}

void CDownloadList::ParseFileList(const char* pszReply) {
  ForEachListLine(pszReply, [this](const std::string& strLine) {
    ParseFileListLine(strLine);
    return true;
  });
}

bool CDownloadList::ParseFileListLine(const std::string& strLine) {
  std::vector<std::string> fields = SplitListLine(strLine, {kMaxName, kMaxDir, kMaxMd5, kMaxUrl, kMaxUrl});
  if (fields.empty()) return false;
  DownloadEntry entry{fields[0], fields[1], fields[2], fields[3], fields[4], std::string(), 0, 0};
  if (!MakeLocalPath(entry.strDir, entry.strName, &entry.strLocalPath)) return false;
  for (const RunningProgram& program : kRunningPrograms) {
    // An outdated program is listed under its replacement name, so later digest checks look at the
    // .tmp file and do not fetch one that already matches.
    if (entry.strName == program.pszName && Md5OfFile(entry.strLocalPath.c_str()) != entry.strMd5) {
      entry.strName = program.pszReplacement;
      MakeLocalPath(entry.strDir, entry.strName, &entry.strLocalPath);
    }
  }
  if (entry.strLocalPath.size() > kMaxLocalPath) return false;
  m_vecEntries.push_back(entry);
  return true;
}
