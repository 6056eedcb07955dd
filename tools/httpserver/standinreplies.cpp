/*
 * Builds text replies from a script of accounts and from files in a folder: a file list with MD5
 * sums, a login answer and a profile answer. The last two find the account by the query's "id" and
 * "pwd" through FindAccount, and return "AuthError" unless it matches and "svr" has the value each
 * expects. No state is kept between calls.
 */
#include "standinreplies.h"

#include <openssl/evp.h>

#include <fstream>
#include <iostream>
#include <sstream>

namespace {

const StandInAccount* FindAccount(const StandInScript& script, const std::string& query) {
  std::string id = QueryValue(query, "id");
  std::string password = QueryValue(query, "pwd");
  for (const StandInAccount& account : script.accounts)
    if (account.id == id && account.password == password) return &account;
  return nullptr;
}

}  // namespace

// When the file cannot be opened, `contents` is left as it was.
bool ReadWholeFile(const std::string& path, std::string* contents) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::ostringstream buffer;
  buffer << file.rdbuf();
  *contents = buffer.str();
  return true;
}

std::string Md5Text(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
  static const char kHex[] = "0123456789abcdef";
  std::string text;
  // Writes the high half of each byte first, so 0x3f becomes "3f" and the 16 bytes of an MD5 give
  // 32 characters.
  for (unsigned int i = 0; i < length; ++i) {
    text += kHex[digest[i] >> 4];
    text += kHex[digest[i] & 15];
  }
  return text;
}

std::string FileListReply(const std::vector<std::string>& relative_paths, const std::string& folder,
                          const std::string& mirror_server) {
  std::string list;
  for (const std::string& relative : relative_paths) {
    ListedName listed = SplitListedName(relative);
    std::string bytes;
    if (!ReadWholeFile(folder + "/" + listed.url_path, &bytes)) {
      std::cerr << "bxwebstandin: " << relative << " is not in " << folder << "; not listed\n";
      // An unreadable file costs only its own line; the rest are still listed.
      continue;
    }
    list += listed.name + "," + listed.dir + "," + Md5Text(bytes);
    if (!mirror_server.empty())
      list += "," + mirror_server + "/mirror1/" + listed.url_path + "," + mirror_server + "/mirror2/" + listed.url_path;
    list += "\n";
  }
  return list;
}

std::string LoginReply(const StandInScript& script, const std::string& query) {
  const StandInAccount* account = FindAccount(script, query);
  if (account == nullptr || QueryValue(query, "svr") != "2") return "AuthError";
  std::string reply = "OK:" + std::to_string(account->characters.size()) + ":";
  // The last name gets a comma too: "A" and "B" give "OK:2:A,B,", no characters "OK:0:".
  for (const std::string& name : account->characters) reply += name + ",";
  return reply;
}

std::string ProfileReply(const StandInScript& script, const std::string& query, const std::string& token) {
  const StandInAccount* account = FindAccount(script, query);
  std::string character = QueryValue(query, "char");
  // Stays false without an account, so a failed login and a character of another account get the
  // same answer.
  bool owns = false;
  if (account != nullptr)
    for (const std::string& name : account->characters) owns = owns || name == character;
  if (!owns || QueryValue(query, "svr") != "3") return "AuthError";
  return "OK:" + token + "," + character;
}
