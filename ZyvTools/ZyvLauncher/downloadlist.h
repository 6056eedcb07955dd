// The file lists of the file server: the core-file list that the main dialog checks
// and the data-file list that the patch dialog works through. A list is lines ended
// by "\n" of fields separated by ","; a file's place in the game folder is "." + dir +
// name. The server chooses these paths, so a path that could lead out of the game
// folder is refused, as is a line that breaks the format.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Hands every complete line of a list to `handle` until it returns false: "\n" ends
// a line, bytes from 32 to 126 make it up and all others are dropped; text after the
// last "\n" is no line. Lines longer than kMaxListLine bytes are passed over.
constexpr size_t kMaxListLine = 2047;
void ForEachListLine(const char* pszList, const std::function<bool(const std::string&)>& handle);

// The line's fields split at ","; empty when it has not exactly nFields of them or
// one is longer than its limit in anMaxLengths.
std::vector<std::string> SplitListLine(const std::string& strLine, const std::vector<size_t>& anMaxLengths);

// "." + dir + name with "\" turned into "/"; false when the name is empty or the path
// has a ".." part or a ":" (a drive letter), which could name a file outside the game
// folder.
bool MakeLocalPath(const std::string& strDir, const std::string& strName, std::string* pstrPath);

struct DownloadEntry {
  std::string strName;  // "BXLauncher.exe" and "Brallox.exe" may become their ".tmp" names
  std::string strDir;
  std::string strMd5;
  std::string strUrl1;
  std::string strUrl2;
  std::string strLocalPath;
  int nRetries;  // failed attempts so far
  int nDone;     // 1 when the local file matches strMd5
};

class CDownloadList {
 public:
  // Field limits of a data-file line: name, dir, md5, url1, url2; and of the path.
  static constexpr size_t kMaxName = 63;
  static constexpr size_t kMaxDir = 63;
  static constexpr size_t kMaxMd5 = 39;
  static constexpr size_t kMaxUrl = 127;
  static constexpr size_t kMaxLocalPath = 127;

  CDownloadList() : m_nAnalyzed(0) {}

  // Appends an entry for every good line of a data-file list.
  void ParseFileList(const char* pszReply);
  // Appends the entry of one line; false when the line is refused. A running
  // executable whose local copy differs is downloaded under its ".tmp" name, which the
  // updater later moves into place.
  bool ParseFileListLine(const std::string& strLine);

  int GetCount() const { return static_cast<int>(m_vecEntries.size()); }
  DownloadEntry& GetEntry(int nIndex) { return m_vecEntries[static_cast<size_t>(nIndex)]; }

  int m_nAnalyzed;

 private:
  std::vector<DownloadEntry> m_vecEntries;
};
