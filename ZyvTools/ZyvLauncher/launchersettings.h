// Where the launcher's web requests go: the file server, the account server and the
// names of the login and profile pages, read from "BXLauncher.ini" beside the
// launcher. Each line is "Key = Value"; lines starting with '#' or ';' are comments.
// The account server carries passwords, so only an https:// address is taken for it.
// "TrustedCertificates" names a PEM file (absolute path) whose certificates are trusted
// instead of the system's, for servers with a private certificate such as a local
// test server.
#pragma once

#include <string>

class LauncherSettings {
 public:
  // The values used when the file does not set them.
  LauncherSettings();

  // Reads the file at `pszPath` (a game path). A value that is not acceptable keeps
  // the one before and is reported on standard error. Returns false, changing
  // nothing, when the file cannot be read.
  bool Load(const char* pszPath);

  // "BXLauncher.ini" in the folder of the running program.
  static std::string GetDefaultPath();

  const std::string& GetFileServer() const { return m_strFileServer; }
  const std::string& GetAccountServer() const { return m_strAccountServer; }
  const std::string& GetLoginPage() const { return m_strLoginPage; }
  const std::string& GetProfilePage() const { return m_strProfilePage; }
  // Empty for the system's certificates.
  const std::string& GetTrustedCertificates() const { return m_strTrustedCertificates; }

  // The address of `pszResource` (a path such as "/Brallox/note1.asp") on a server.
  std::string GetFileUrl(const char* pszResource) const;
  std::string GetAccountUrl(const char* pszResource) const;
  // "/wendral1/" + page name + ".aspx" on the account server, without a query.
  std::string GetLoginPageUrl() const;
  std::string GetProfilePageUrl() const;

 private:
  void Apply(const std::string& strKey, const std::string& strValue, const char* pszPath, int nLine);

  std::string m_strFileServer;
  std::string m_strAccountServer;
  std::string m_strLoginPage;
  std::string m_strProfilePage;
  std::string m_strTrustedCertificates;
};
