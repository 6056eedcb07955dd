// What the local stand-in for the launcher's file and account servers answers, read
// from a small script:
//
//   [notice]        the notice page: first line the update flag, then the text
//   [core]          files of the game folder on the core-file list, one a line
//   [data]          files on the data-file list (served from the stand-in itself)
//   [account]       id = ..., password = ..., characters = Name1, Name2
//
// Outside [notice], lines starting with '#' are comments. File names are relative
// to the game folder and may use '\' or '/' between folders.
#pragma once

#include <string>
#include <vector>

struct StandInAccount {
  std::string id;
  std::string password;
  std::vector<std::string> characters;
};

struct StandInScript {
  std::string notice;
  std::vector<std::string> core_files;
  std::vector<std::string> data_files;
  std::vector<StandInAccount> accounts;
};

// The script used when none is given.
const char* DefaultStandInScript();

// Parses `text`; on a mistake returns false with `error` naming the line.
bool ParseStandInScript(const std::string& text, StandInScript* script, std::string* error);

// One line of a file list: the name and the directory part the launcher puts after
// "." ("\" for the game folder itself, "\Misc\" for a sub-folder).
struct ListedName {
  std::string name;
  std::string dir;
  std::string url_path;  // the relative path with '/' separators
};
ListedName SplitListedName(const std::string& relative_path);

// "%41+b" -> "A b"; the values of a query string.
std::string UrlDecode(const std::string& text);
std::string QueryValue(const std::string& query, const std::string& key);
