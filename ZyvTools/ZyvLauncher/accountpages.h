// The account server's pages as the launcher uses them: the queries it sends, the
// replies it reads, and the game's command line it makes of them.
#pragma once

#include <string>
#include <utility>
#include <vector>

class CCharacterList;

// Letters, digits and "-_.~" as they are; every other byte as "%XX".
std::string UrlEncode(const std::string& strValue);

// `strPage` + "?" + key=value pairs joined with "&", in the order given, each value
// URL-encoded.
std::string BuildQueryUrl(const std::string& strPage, const std::vector<std::pair<const char*, std::string>>& query);

// The characters of a login reply "OK:<count>:<name>,<name>,...": skips to the first
// ":", reads the count up to the next ":" and then up to that many names, each ended
// by "," (or by the end of the reply). At most nMaxCount are taken, however many the
// reply announces; the list is cleared first. Returns the number taken.
int ParseCharacterReply(const char* pszReply, CCharacterList* pList, int nMaxCount);

// The token of a profile reply "OK:<token>,...": the text after the first ":" up to
// the next "," or the end. False when the reply has no ":".
bool ExtractProfileToken(const char* pszReply, std::string* pstrToken);

// The game's login key: characters 8 to 23 of the token's lower-case MD5 text.
std::string MakeLoginKey(const std::string& strToken);

// The game's parameters: the character name and the login key as two arguments. The
// name is quoted as the command-line rules need, so that blanks or quotes in it can
// never split it or reach the key's place.
std::string BuildGameParameters(const std::string& strName, const std::string& strKey);
