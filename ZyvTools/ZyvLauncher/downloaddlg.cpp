/*
 * Runs the patch as a chain of timer steps: the list reply, digest checks in small batches, then
 * one file body after another until FindNextDownload finds none. A step kills its timer before the
 * next one sets its own, so steps do not overlap. They share m_List, whose nDone and nRetries
 * decide what is still fetched, and the singleton downloader, which holds one reply at a time.
 * m_bError and m_bRestart stay set once raised, and either sends FinishUpdate to the updater.
 */
#include "downloaddlg.h"

#include <cstdio>
#include <cstdlib>

#include "chttpbrowser.h"
#include "md5.h"
#include "resource.h"

namespace {

constexpr UINT_PTR kTimerFileList = 1225;
constexpr UINT_PTR kTimerAnalysis = 1226;
constexpr UINT_PTR kTimerFileBody = 1227;
constexpr UINT kReplyPollMs = 200;
constexpr UINT kAnalysisPollMs = 1;
constexpr int kFilesPerAnalysisTick = 10;
constexpr int kMaxRetries = 3;
constexpr int kBarRange = 1000;

constexpr const char* kVersionFile = "./Misc/verrs.dat";
constexpr const char* kUpdaterProgram = "BXupdater.exe";
// Suffix of the file a download is written to before its digest is checked.
constexpr const char* kPartialSuffix = ".part";

// Replacements that only the updater can move into place.
bool NeedsRestart(const std::string& strName) {
  return strName == "BXLauncher2.exe" || strName == "BXLauncher.tmp" || strName == "Brallox.tmp";
}

bool CanOpenForReading(const char* pszPath) {
  HANDLE hFile =
      CreateFileA(pszPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (hFile == INVALID_HANDLE_VALUE) return false;
  CloseHandle(hFile);
  return true;
}

bool WriteWholeFile(const std::string& strPath, const char* pData, size_t nBytes) {
  HANDLE hFile = CreateFileA(strPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (hFile == INVALID_HANDLE_VALUE) return false;
  bool bWritten = true;
  while (nBytes > 0 && bWritten) {
    // WriteFile takes a 32-bit count, so a larger body goes out in pieces of at most 1 GiB. A
    // short write counts as a failure.
    DWORD dwChunk = nBytes > 0x40000000u ? 0x40000000u : static_cast<DWORD>(nBytes);
    DWORD dwWritten = 0;
    bWritten = WriteFile(hFile, pData, dwChunk, &dwWritten, nullptr) && dwWritten == dwChunk;
    pData += dwChunk;
    nBytes -= dwChunk;
  }
  CloseHandle(hFile);
  return bWritten;
}

// The product is formed in 64 bits because an int would overflow for parts above about 2.1 million
// bytes. Callers must rule out a zero nWhole; 3 of 4 gives 750.
int Permille(long long nPart, long long nWhole) { return static_cast<int>(nPart * kBarRange / nWhole); }

}  // namespace

BEGIN_MESSAGE_MAP(CDownloadDlg, CDialog)
  ON_WM_TIMER()
  ON_BN_CLICKED(IDOK, &CDownloadDlg::OnCancelExit)
END_MESSAGE_MAP()

CDownloadDlg::CDownloadDlg(const LauncherSettings& settings, CWnd* pParent)
    : CDialog(IDD_DOWNLOAD, pParent),
      m_Settings(settings),
      m_nCurrent(-1),
      m_bFinished(false),
      m_bError(false),
      m_bRestart(false),
      m_nToDownload(0),
      m_nDownloaded(0) {}

BOOL CDownloadDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  StartHttpGet(CHTTPBrowser::GetSingleton(), m_Settings.GetFileUrl("/Brallox/datafiles1.asp").c_str());
  SetTimer(kTimerFileList, kReplyPollMs, nullptr);
  SetStatus("Checking File List");
  return TRUE;
}

CProgressCtrl* CDownloadDlg::OverallBar() { return static_cast<CProgressCtrl*>(GetDlgItem(IDC_OVERALL_PROGRESS)); }

CProgressCtrl* CDownloadDlg::FileBar() { return static_cast<CProgressCtrl*>(GetDlgItem(IDC_FILE_PROGRESS)); }

void CDownloadDlg::SetStatus(const char* pszText) { GetDlgItem(IDC_DOWNLOAD_STATUS)->SetWindowText(pszText); }

void CDownloadDlg::UpdateProgressBars() {
  if (m_nToDownload != 0) {
    OverallBar()->SetRange(0, kBarRange);
    // Counts the file in progress, so the first of four shows 250. The cap holds the bar at full
    // after the last one is stored.
    int nFile = m_nDownloaded + 1 < m_nToDownload ? m_nDownloaded + 1 : m_nToDownload;
    OverallBar()->SetPos(Permille(nFile, m_nToDownload));
  }
  CHTTPBrowser* pBrowser = CHTTPBrowser::GetSingleton();
  long long nExpected = pBrowser->GetExpectedSize();
  if (nExpected != 0) {
    long long nReceived = pBrowser->GetReplyLength();
    FileBar()->ShowWindow(SW_SHOW);
    FileBar()->SetRange(0, kBarRange);
    // An ended request counts its NUL as well, so 501 received of 500 expected is cut back to 500.
    FileBar()->SetPos(Permille(nReceived < nExpected ? nReceived : nExpected, nExpected));
  }
}

void CDownloadDlg::OnTimer(UINT_PTR nIDEvent) {
  CHTTPBrowser* pBrowser = CHTTPBrowser::GetSingleton();
  switch (nIDEvent) {
    case kTimerFileList:
      UpdateProgressBars();
      if (pBrowser->IsBusy()) return;
      KillTimer(kTimerFileList);
      m_List.ParseFileList(pBrowser->GetReply());
      AnalyzeFiles();
      return;
    case kTimerAnalysis:
      KillTimer(kTimerAnalysis);
      FileBar()->ShowWindow(SW_HIDE);
      AnalyzeFiles();
      return;
    case kTimerFileBody:
      UpdateProgressBars();
      if (pBrowser->IsBusy()) return;
      // Killed before OnFileBody, which sets the same timer again for the next file; killing it
      // afterwards would stop that polling. A message box opened in the step would also let
      // further ticks in.
      KillTimer(kTimerFileBody);
      OnFileBody();
      return;
    default:
      return;
  }
}

// Digests at most ten files per call and then returns to the message loop, so the window can
// repaint: 25 files take calls of 10, 10 and 5. An empty list goes straight on to DownloadNextFile
// and finishes there.
void CDownloadDlg::AnalyzeFiles() {
  SetStatus("Analyzing files to update...");
  for (int i = 0; i < kFilesPerAnalysisTick && m_List.m_nAnalyzed < m_List.GetCount(); ++i) {
    DownloadEntry& entry = m_List.GetEntry(m_List.m_nAnalyzed);
    if (Md5OfFile(entry.strLocalPath.c_str()) == entry.strMd5) entry.nDone = 1;
    ++m_List.m_nAnalyzed;
  }
  if (m_List.m_nAnalyzed < m_List.GetCount()) {
    OverallBar()->SetRange(0, kBarRange);
    OverallBar()->SetPos(Permille(m_List.m_nAnalyzed, m_List.GetCount()));
    SetTimer(kTimerAnalysis, kAnalysisPollMs, nullptr);
    return;
  }
  m_nToDownload = 0;
  for (int i = 0; i < m_List.GetCount(); ++i)
    if (!m_List.GetEntry(i).nDone) ++m_nToDownload;
  DownloadNextFile();
}

// Starts from the top each time, so a failed file is tried again before later ones. With
// kMaxRetries at 3, nRetries values 0 to 3 still qualify, which makes four attempts before the
// entry is passed over. The digest is taken anew because an earlier download may have settled a
// second entry for the same path.
int CDownloadDlg::FindNextDownload() {
  for (int i = 0; i < m_List.GetCount(); ++i) {
    DownloadEntry& entry = m_List.GetEntry(i);
    if (entry.nDone || entry.nRetries > kMaxRetries) continue;
    if (Md5OfFile(entry.strLocalPath.c_str()) == entry.strMd5) {
      entry.nDone = 1;
      continue;
    }
    return i;
  }
  return -1;
}

void CDownloadDlg::DownloadNextFile() {
  int nNext = FindNextDownload();
  if (nNext < 0) {
    m_bFinished = true;
    // Full also when nothing needed fetching.
    OverallBar()->SetRange(0, kBarRange);
    OverallBar()->SetPos(kBarRange);
    SetStatus("Update complete");
    GetDlgItem(IDOK)->SetWindowText("Done");
    FinishUpdate();
    return;
  }
  m_nCurrent = nNext;
  char szStatus[64];
  snprintf(szStatus, sizeof(szStatus), "Downloading (%d/%d)", m_nDownloaded + 1, m_nToDownload);
  SetStatus(szStatus);
  // Attempts alternate between the two mirrors: url1, url2, url1, url2.
  const DownloadEntry& entry = m_List.GetEntry(nNext);
  const std::string& strUrl = entry.nRetries % 2 == 0 ? entry.strUrl1 : entry.strUrl2;
  // If the callback cannot be made, the downloader is left idle with an empty reply. The next tick
  // then handles that as an empty body, and the digest mismatch uses up one retry.
  StartHttpGet(CHTTPBrowser::GetSingleton(), strUrl.c_str());
  SetTimer(kTimerFileBody, kReplyPollMs, nullptr);
}

// The body goes to a neighbouring file first, so the target is untouched until the digest, read
// back from disk, matches. A mismatch or a refused move, such as a target held open, returns false
// and leads to a retry; a failed write ends the launcher.
bool CDownloadDlg::StoreVerified(DownloadEntry& entry, const char* pBody, size_t nBytes) {
  std::string strPartial = entry.strLocalPath + kPartialSuffix;
  if (!WriteWholeFile(strPartial, pBody, nBytes)) {
    DeleteFileA(strPartial.c_str());
    MessageBoxA(nullptr,
                "Failed to update.\n\nYou do not have permission to update this program.\n\nCheck your system "
                "permission settings and make sure your hard disk is not full.\n\nFor Vista or Windows 7, use the "
                "'run as administrator' feature for the launcher.",
                "Update error", MB_OK);
    exit(0);
  }
  if (Md5OfFile(strPartial.c_str()) == entry.strMd5 &&
      MoveFileExA(strPartial.c_str(), entry.strLocalPath.c_str(), MOVEFILE_REPLACE_EXISTING))
    return true;
  DeleteFileA(strPartial.c_str());
  return false;
}

void CDownloadDlg::OnFileBody() {
  DownloadEntry& entry = m_List.GetEntry(m_nCurrent);
  CHTTPBrowser* pBrowser = CHTTPBrowser::GetSingleton();
  int nLength = pBrowser->GetReplyLength();
  // The length of an ended reply includes the NUL, which must not reach the file: 501 means 500
  // bytes of body.
  size_t nBody = nLength > 0 ? static_cast<size_t>(nLength - 1) : 0;
  bool bStored = StoreVerified(entry, pBrowser->GetReply(), nBody);
  if (NeedsRestart(entry.strName)) m_bRestart = true;
  if (!bStored) {
    ++entry.nRetries;
    m_bError = true;
  } else {
    if (m_nDownloaded < m_nToDownload) ++m_nDownloaded;
    entry.nDone = 1;
  }
  // Comes last because starting the next request clears the reply that StoreVerified reads.
  DownloadNextFile();
}

void CDownloadDlg::FinishUpdate() {
  // A replacement still on disk from an earlier run calls for the updater too, even when this run
  // fetched nothing.
  if (CanOpenForReading("BXLauncher.tmp") || CanOpenForReading("Brallox.tmp")) m_bRestart = true;
  if (!m_bRestart && !m_bError) return;
  DeleteFileA(kVersionFile);
  MessageBoxA(nullptr,
              "Launcher will restart itself to update files. If your system asks for permission to update, please "
              "click to allow.",
              "Notice", MB_OK);
  ShellExecuteA(nullptr, nullptr, kUpdaterProgram, nullptr, nullptr, SW_SHOWNORMAL);
  exit(0);
}

void CDownloadDlg::OnCancelExit() {
  if (!m_bFinished) {
    // The transfer in progress is abandoned; nothing more is written.
    DeleteFileA(kVersionFile);
    exit(0);
  }
  // DownloadNextFile has already made this call and it returned; the repeat catches a replacement
  // file that has appeared since.
  FinishUpdate();
  EndDialog(IDOK);
}

void CDownloadDlg::OnCancel() {
  CHTTPBrowser::GetSingleton()->Abort();
  CDialog::OnCancel();
}
