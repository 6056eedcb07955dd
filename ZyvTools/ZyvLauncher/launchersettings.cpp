#include "launchersettings.h"

#include <windows.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace {

constexpr const char* kSettingsFileName = "BXLauncher.ini";

std::string Trim(const std::string& text) {
  size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return std::string();
  size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  return _strnicmp(text.c_str(), prefix, strlen(prefix)) == 0;
}

// A scheme, a host and at most a port or path after it, with nothing that could end
// the address early or be taken for a query.
bool IsServerAddress(const std::string& value, bool secureOnly) {
  size_t hostStart;
  if (StartsWithNoCase(value, "https://")) {
    hostStart = 8;
  } else if (!secureOnly && StartsWithNoCase(value, "http://")) {
    hostStart = 7;
  } else {
    return false;
  }
  if (value.size() <= hostStart || value[hostStart] == '/') return false;
  for (char c : value)
    if (static_cast<unsigned char>(c) <= ' ' || c == '?' || c == '#' || c == 0x7f) return false;
  return true;
}

// Page names go into the address as they are.
bool IsPageName(const std::string& value) {
  if (value.empty()) return false;
  for (char c : value)
    if (!isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.') return false;
  return true;
}

std::string WithoutTrailingSlashes(std::string value) {
  while (!value.empty() && value.back() == '/') value.pop_back();
  return value;
}

}  // namespace

LauncherSettings::LauncherSettings()
    : m_strFileServer("http://localhost:8080"),
      m_strAccountServer("https://localhost:8443"),
      m_strLoginPage("LauncherLogin"),
      m_strProfilePage("LauncherProfile") {}

bool LauncherSettings::Load(const char* pszPath) {
  std::ifstream file(BxHostPath(pszPath));
  if (!file) return false;
  int lineNumber = 0;
  for (std::string line; std::getline(file, line);) {
    ++lineNumber;
    line = Trim(line);
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    size_t equals = line.find('=');
    if (equals == std::string::npos) {
      fprintf(stderr, "%s:%d: not a setting, ignored\n", pszPath, lineNumber);
      continue;
    }
    Apply(Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)), pszPath, lineNumber);
  }
  return true;
}

void LauncherSettings::Apply(const std::string& strKey, const std::string& strValue, const char* pszPath,
                             int nLine) {
  const char* key = strKey.c_str();
  const char* problem = nullptr;
  if (_stricmp(key, "FileServer") == 0) {
    if (IsServerAddress(strValue, false))
      m_strFileServer = WithoutTrailingSlashes(strValue);
    else
      problem = "must be an http:// or https:// address";
  } else if (_stricmp(key, "AccountServer") == 0) {
    if (IsServerAddress(strValue, true))
      m_strAccountServer = WithoutTrailingSlashes(strValue);
    else
      problem = "must be an https:// address";
  } else if (_stricmp(key, "LoginPage") == 0 || _stricmp(key, "ProfilePage") == 0) {
    std::string& page = _stricmp(key, "LoginPage") == 0 ? m_strLoginPage : m_strProfilePage;
    if (IsPageName(strValue))
      page = strValue;
    else
      problem = "must be a page name of letters, digits, '_', '-' and '.'";
  } else if (_stricmp(key, "TrustedCertificates") == 0) {
    if (!strValue.empty() && strValue[0] == '/')
      m_strTrustedCertificates = strValue;
    else
      problem = "must be the absolute path of a PEM file";
  } else {
    problem = "is not a known setting";
  }
  if (problem != nullptr) fprintf(stderr, "%s:%d: %s %s; ignored\n", pszPath, nLine, key, problem);
}

std::string LauncherSettings::GetDefaultPath() {
  char program[MAX_PATH];
  DWORD length = GetModuleFileNameA(nullptr, program, sizeof(program));
  if (length == 0 || length >= sizeof(program)) return kSettingsFileName;
  std::string folder(program, length);
  size_t separator = folder.find_last_of("\\/");
  return separator == std::string::npos ? kSettingsFileName : folder.substr(0, separator + 1) + kSettingsFileName;
}

std::string LauncherSettings::GetFileUrl(const char* pszResource) const { return m_strFileServer + pszResource; }

std::string LauncherSettings::GetAccountUrl(const char* pszResource) const {
  return m_strAccountServer + pszResource;
}

std::string LauncherSettings::GetLoginPageUrl() const {
  return m_strAccountServer + "/wendral1/" + m_strLoginPage + ".aspx";
}

std::string LauncherSettings::GetProfilePageUrl() const {
  return m_strAccountServer + "/wendral1/" + m_strProfilePage + ".aspx";
}
