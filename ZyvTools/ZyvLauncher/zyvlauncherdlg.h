// The launcher's main dialog: the publisher's notice, the core-file check (and the
// patch dialog or the updater when a file differs), the login on the account server,
// the character choice and the start of the game.
#pragma once

#include <afxwin.h>

#include <memory>
#include <string>

#include "characterlist.h"
#include "launchersettings.h"
#include "transparentstatic.h"

class CZyvLauncherDlg : public CDialog {
 public:
  explicit CZyvLauncherDlg(const LauncherSettings& settings, CWnd* pParent = nullptr);
  BOOL OnInitDialog() override;

  // True when every complete line of a core-file list names a local file whose digest
  // matches; the first line that differs ends the check.
  static bool CheckCoreFiles(const char* pszReply);
  // True when the line's file matches its digest, or the line is not a core-file line.
  static bool CheckCoreFileLine(const std::string& strLine);

 protected:
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnLogin();
  afx_msg void OnCreateAccount();
  afx_msg void OnAccountManager();
  DECLARE_MESSAGE_MAP()

 private:
  void StartRequest(const std::string& strUrl, UINT_PTR nTimer);
  void ReportUnreadable(const char* pszWhat, const char* pszResource, const std::string& strReply);
  void OnNoticeReply(const std::string& strReply);
  void OnCoreFileReply(const std::string& strReply);
  void OnLoginReply(const std::string& strReply);
  void OnProfileReply(const std::string& strReply);
  void RunUpdate();
  void SelectCharacter(const std::string& strReply);
  // The account id and password; false when either is shorter than 4 characters.
  bool ReadLogin(std::string* pstrId, std::string* pstrPassword);
  void SetEditsWritable();
  void OpenPage(const char* pszResource);

  const LauncherSettings& m_Settings;
  HICON m_hIcon;
  CBitmap m_Faces[4];
  CTransparentStatic m_Notice;
  CTransparentStatic m_Status;
  CFont m_NoticeFont;
  std::unique_ptr<CCharacterList> m_pCharacters;
  // The timer waiting for the reply of the request in flight; 0 when none is.
  UINT_PTR m_nPendingTimer;
};
