/*
 * Builds the query URLs, takes replies apart and forms the game's argument text. The functions
 * keep no state of their own: results go back by value or through the caller's pointer, and
 * malformed replies are reported by a zero or false return, not by an exception.
 */
#include "accountpages.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "characterlist.h"
#include "md5.h"

std::string UrlEncode(const std::string& strValue) {
  std::string encoded;
  // The unsigned type keeps bytes above 127 in range for isalnum and down to two hex digits, so
  // byte 0xE9 becomes "%E9".
  for (unsigned char c : strValue) {
    if (isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      encoded.push_back(static_cast<char>(c));
    } else {
      char escaped[4];
      snprintf(escaped, sizeof(escaped), "%%%02X", c);
      encoded += escaped;
    }
  }
  return encoded;
}

std::string BuildQueryUrl(const std::string& strPage, const std::vector<std::pair<const char*, std::string>>& query) {
  std::string url = strPage;
  for (size_t i = 0; i < query.size(); ++i) {
    url += i == 0 ? "?" : "&";
    url += query[i].first;
    url += "=";
    url += UrlEncode(query[i].second);
  }
  return url;
}

int ParseCharacterReply(const char* pszReply, CCharacterList* pList, int nMaxCount) {
  pList->Clear();
  const char* pCount = strchr(pszReply, ':');
  if (pCount == nullptr) return 0;
  ++pCount;
  const char* pCountEnd = strchr(pCount, ':');
  if (pCountEnd == nullptr) return 0;
  std::string strCount(pCount, pCountEnd);
  // A count too large for a long comes back as LONG_MAX and is cut to the limit below.
  long nCount = strtol(strCount.c_str(), nullptr, 10);
  if (nCount < 0) nCount = 0;
  if (nCount > nMaxCount) nCount = nMaxCount;
  const char* pName = pCountEnd + 1;
  // A trailing comma adds no empty name, but "a,,b" with count 3 gives an empty second one.
  for (long i = 0; i < nCount && *pName != '\0'; ++i) {
    const char* pComma = strchr(pName, ',');
    size_t nLength = pComma != nullptr ? static_cast<size_t>(pComma - pName) : strlen(pName);
    size_t nKept = nLength < CCharacterList::kMaxNameLength ? nLength : CCharacterList::kMaxNameLength;
    if (!pList->Add(pName, static_cast<int>(nKept))) break;
    if (pComma == nullptr) break;
    // Moves on by the full name, not the kept part, so the tail of a cut name is not read as
    // another one.
    pName = pComma + 1;
  }
  return pList->GetCount();
}

bool ExtractProfileToken(const char* pszReply, std::string* pstrToken) {
  const char* pToken = strchr(pszReply, ':');
  if (pToken == nullptr) return false;
  ++pToken;
  const char* pEnd = strchr(pToken, ',');
  *pstrToken = pEnd != nullptr ? std::string(pToken, pEnd) : std::string(pToken);
  return true;
}

std::string MakeLoginKey(const std::string& strToken) { return Md5OfString(strToken.c_str()).substr(8, 16); }

// For the name a\"b the one backslash grows to three before the quote, while in a\b it stays
// single.
std::string BuildGameParameters(const std::string& strName, const std::string& strKey) {
  std::string parameters = "\"";
  size_t nBackslashes = 0;
  for (char c : strName) {
    if (c == '\\') {
      ++nBackslashes;
      continue;
    }
    // Backslashes count double only where a quote follows them.
    parameters.append(c == '"' ? 2 * nBackslashes + 1 : nBackslashes, '\\');
    parameters.push_back(c);
    nBackslashes = 0;
  }
  // These stand before the closing quote; undoubled, an odd number would escape it and join the
  // key to the name.
  parameters.append(2 * nBackslashes, '\\');
  parameters += "\" ";
  return parameters + strKey;
}
