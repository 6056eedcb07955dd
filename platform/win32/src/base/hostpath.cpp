/*
 * Turns a path written with backslashes and possibly the wrong letter case into one that opens on
 * a case-sensitive file system. The text is first made UTF-8 with forward slashes, and comes back
 * at once if it already names something. Otherwise it is rebuilt component by component, and a
 * folder is read only where the exact spelling is missing.
 */
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "text_convert.h"
#include "win32/bxplatform.h"

namespace {

bool Exists(const std::string& path) {
  struct stat info;
  // lstat does not follow links, so a link whose target is gone still counts as present.
  return lstat(path.c_str(), &info) == 0;
}

std::vector<std::string> SplitComponents(const std::string& path) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : path) {
    if (c == '/') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

// The name of the entry of `folder` that matches `name` ignoring ASCII case, or `name`.
std::string MatchIgnoringCase(const std::string& folder, const std::string& name) {
  DIR* directory = opendir(folder.empty() ? "." : folder.c_str());
  if (directory == nullptr) return name;
  std::string match = name;
  while (struct dirent* entry = readdir(directory)) {
    if (strcasecmp(entry->d_name, name.c_str()) == 0) {
      match = entry->d_name;
      break;
    }
  }
  closedir(directory);
  return match;
}

}  // namespace

std::string BxHostPath(const char* path) {
  if (path == nullptr) return std::string();
  std::string host = bxwin::IsAscii(path) ? std::string(path) : bxwin::AnsiToUtf8(path);
  for (char& c : host)
    if (c == '\\') c = '/';
  if (host.empty() || Exists(host)) return host;

  bool absolute = host[0] == '/';
  std::string resolved = absolute ? "/" : "";
  for (const std::string& part : SplitComponents(host)) {
    std::string candidate = resolved + part;
    // A component without a match keeps its own spelling: with Data/Maps on disk,
    // "data\maps\new.txt" becomes "Data/Maps/new.txt".
    if (part != "." && part != ".." && !Exists(candidate)) candidate = resolved + MatchIgnoringCase(resolved, part);
    resolved = candidate + "/";
  }
  if (host.back() != '/') resolved.pop_back();
  return resolved;
}
