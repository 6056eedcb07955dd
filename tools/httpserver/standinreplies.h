// The stand-in's replies on the launcher's pages, made from its script: the file lists
// and the account server's login and profile pages.
#pragma once

#include <string>
#include <vector>

#include "standinscript.h"

// The whole file at `path`, as a list's digest and a mirror's download take it; false
// when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string* contents);

// The lower-case hex text of the MD5 digest of `bytes`, as the file lists carry it.
std::string Md5Text(const std::string& bytes);

// A file list of the files `relative_paths` below `folder`: per file
// "<name>,<dir>,<md5>", followed on the data-file list by the addresses of its two
// mirrors, "<mirror_server>/mirror1/<path>" and ".../mirror2/<path>" (no mirrors when
// `mirror_server` is empty). A file that cannot be read is reported and left out.
std::string FileListReply(const std::vector<std::string>& relative_paths, const std::string& folder,
                          const std::string& mirror_server);

// The login page's reply to `query`: "OK:<count>:<name>,<name>," with the characters of
// the account whose id and pwd it gives, when it asks for server 2; else "AuthError".
std::string LoginReply(const StandInScript& script, const std::string& query);

// The profile page's reply to `query`: "OK:<token>,<character>" when the account owns
// the character it names and it asks for server 3; else "AuthError".
std::string ProfileReply(const StandInScript& script, const std::string& query, const std::string& token);
