// The application object, the program's start and the common controls' start-up.
#include <errno.h>
#include <strings.h>

#include <cstdlib>

#include <commctrl.h>

#include "mfcstate.h"

namespace {

CWinApp* g_pApp = nullptr;

// The running program's name without its folder and without a ".exe" ending.
std::string ProgramName() {
  std::string name = program_invocation_short_name;
  if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".exe") == 0) name.resize(name.size() - 4);
  return name;
}

// The command line without the program's name: the name ends at its closing quote
// when it starts with one, else at the first blank; the blanks after it go too.
std::u16string ArgumentsOf(const std::u16string& line) {
  size_t i = 0;
  if (!line.empty() && line[0] == u'"') {
    i = line.find(u'"', 1);
    i = i == std::u16string::npos ? line.size() : i + 1;
  } else {
    while (i < line.size() && line[i] > u' ') ++i;
  }
  while (i < line.size() && (line[i] == u' ' || line[i] == u'\t')) ++i;
  return line.substr(i);
}

std::string SettingsFolder() {
  const char* config = getenv("XDG_CONFIG_HOME");
  if (config != nullptr && config[0] == '/') return config;
  const char* home = getenv("HOME");
  return std::string(home != nullptr ? home : "") + "/.config";
}

}  // namespace

CWinApp::CWinApp(LPCSTR lpszAppName)
    : m_pszAppName(nullptr), m_pszRegistryKey(nullptr), m_pszProfileName(nullptr), m_lpCmdLine(nullptr) {
  m_strAppName = lpszAppName != nullptr ? lpszAppName : ProgramName();
  m_pszAppName = m_strAppName.c_str();
  m_lpCmdLine = m_strCmdLine.data();
  g_pApp = this;
}

CWinApp::~CWinApp() {
  if (g_pApp == this) g_pApp = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() { return 0; }

HICON CWinApp::LoadIcon(UINT nIDResource) const {
  return reinterpret_cast<HICON>(bxmfc::ResourceImage(BX_RT_ICON, nIDResource));
}

void CWinApp::SetRegistryKey(LPCSTR lpszRegistryKey) {
  if (lpszRegistryKey == nullptr) return;
  m_strRegistryKey = lpszRegistryKey;
  m_strProfileName = SettingsFolder() + "/" + m_strRegistryKey + "/" + m_strAppName + ".ini";
  m_pszRegistryKey = m_strRegistryKey.c_str();
  m_pszProfileName = m_strProfileName.c_str();
}

CWinApp* AfxGetApp() { return g_pApp; }

int AfxWinMain() {
  CWinApp* pApp = AfxGetApp();
  if (pApp == nullptr) return -1;
  pApp->m_strCmdLine = bxmfc::AnsiFromWide(ArgumentsOf(GetCommandLineW()));
  pApp->m_lpCmdLine = pApp->m_strCmdLine.data();
  pApp->InitInstance();
  return pApp->ExitInstance();
}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce) {
  return picce != nullptr && picce->dwSize == sizeof(INITCOMMONCONTROLSEX) ? TRUE : FALSE;
}
