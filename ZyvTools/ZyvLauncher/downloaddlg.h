// The patch dialog: fetches the data-file list, digests the listed files a few at a
// time, downloads each one that differs from one of two mirrors, and at the end goes
// back to the main dialog or, when an executable was replaced or an attempt failed,
// hands over to the updater and ends the launcher.
#pragma once

#include <afxcmn.h>

#include <string>

#include "downloadlist.h"
#include "launchersettings.h"

class CDownloadDlg : public CDialog {
 public:
  explicit CDownloadDlg(const LauncherSettings& settings, CWnd* pParent = nullptr);
  BOOL OnInitDialog() override;

 protected:
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  // "Cancel and Exit" while working, "Done" when finished.
  afx_msg void OnCancelExit();
  // Escape and the close box: the dialog closes at once, and a transfer still running
  // is stopped so that nothing is left writing into the downloader's reply.
  void OnCancel() override;
  DECLARE_MESSAGE_MAP()

 private:
  void UpdateProgressBars();
  void AnalyzeFiles();
  int FindNextDownload();
  void DownloadNextFile();
  void OnFileBody();
  // Puts the body in place of the entry's file once its digest matches; false when
  // it does not (the old file stays).
  bool StoreVerified(DownloadEntry& entry, const char* pBody, size_t nBytes);
  void FinishUpdate();
  void SetStatus(const char* pszText);
  CProgressCtrl* OverallBar();
  CProgressCtrl* FileBar();

  const LauncherSettings& m_Settings;
  CDownloadList m_List;
  int m_nCurrent;
  bool m_bFinished;
  bool m_bError;
  bool m_bRestart;
  int m_nToDownload;
  int m_nDownloaded;
};
