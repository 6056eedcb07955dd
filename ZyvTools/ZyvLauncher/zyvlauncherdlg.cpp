/*
 * Runs the launcher's main window as a chain of web requests, each awaited by a timer of its own.
 * StartRequest hands an address to the shared browser object and arms a timer; OnTimer waits until
 * the browser is idle, copies the reply and passes it to the handler that the timer's number
 * picks. The notice reply may lead to the core-file check, which opens the account fields. The
 * login reply leads to the character choice, and the profile reply to the start of the game, which
 * ends the process.
 */
#include "zyvlauncherdlg.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "accountpages.h"
#include "chttpbrowser.h"
#include "downloaddlg.h"
#include "downloadlist.h"
#include "md5.h"
#include "resource.h"
#include "selectchardlg.h"

namespace {

// Each number stands both for a timer and for the reply it awaits, so the four must stay distinct
// for the switch in OnTimer.
constexpr UINT_PTR kTimerNotice = 1225;
constexpr UINT_PTR kTimerCoreFiles = 1226;
constexpr UINT_PTR kTimerLogin = 1227;
constexpr UINT_PTR kTimerProfile = 1228;
constexpr UINT kReplyPollMs = 200;
constexpr size_t kMinLoginLength = 4;
constexpr size_t kMaxCoreField = 255;

// The handlers get only the text of a reply and no status code, so an error page is known by this
// phrase, matched with its case as written.
constexpr const char* kPageMissing = "page cannot be found";
constexpr const char* kNoticeResource = "/Brallox/note1.asp";
constexpr const char* kCoreFilesResource = "/Brallox/corefiles1.asp";
constexpr const char* kInitializeFailed = "Failed to initialize, please try again later.";
constexpr const char* kConnectFailed = "Failed to connect server, please try again later.";
constexpr const char* kReady = "Ready to login.";
constexpr const char* kValidationError = "Validation error, please try again.";
// Lies in Misc, which CreateDataFolders makes before the dialog opens; without that folder the
// write test would fail even where writing is allowed.
constexpr const char* kWriteTestFile = "Misc\\test.exe";

bool Contains(const std::string& strText, const char* pszPart) { return strText.find(pszPart) != std::string::npos; }

std::string UpperCase(std::string strText) {
  for (char& c : strText)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return strText;
}

std::string WindowText(CWnd* pWnd) {
  // One character more than the text, for the terminator that GetWindowText writes: "abcd" needs
  // 5, the call returns 4, and the resize drops the terminator again.
  std::string strText(static_cast<size_t>(pWnd->GetWindowTextLength()) + 1, '\0');
  strText.resize(static_cast<size_t>(pWnd->GetWindowText(strText.data(), static_cast<int>(strText.size()))));
  return strText;
}

// Passwords leave no copy behind in memory that is given back.
void Wipe(std::string& strSecret) {
  // Writing through a volatile pointer keeps the compiler from dropping these stores as useless
  // before the clear.
  volatile char* p = strSecret.data();
  for (size_t i = 0; i < strSecret.size(); ++i) p[i] = '\0';
  strSecret.clear();
}

// Finds out by creating a file and deleting it again, so it covers whatever may forbid writing,
// not only the folder's attributes.
bool CanWriteGameFolder() {
  HANDLE hFile =
      CreateFileA(kWriteTestFile, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (hFile == INVALID_HANDLE_VALUE) return false;
  CloseHandle(hFile);
  DeleteFileA(kWriteTestFile);
  return true;
}

}  // namespace

// IDOK is mapped to OnLogin, so the Enter key logs in instead of closing the dialog. IDCANCEL has
// no entry and keeps CDialog's own handling, which closes it.
BEGIN_MESSAGE_MAP(CZyvLauncherDlg, CDialog)
  ON_WM_TIMER()
  ON_BN_CLICKED(IDOK, &CZyvLauncherDlg::OnLogin)
  ON_BN_CLICKED(IDC_CREATE_ACCOUNT, &CZyvLauncherDlg::OnCreateAccount)
  ON_BN_CLICKED(IDC_ACCOUNT_MANAGER, &CZyvLauncherDlg::OnAccountManager)
END_MESSAGE_MAP()

CZyvLauncherDlg::CZyvLauncherDlg(const LauncherSettings& settings, CWnd* pParent)
    : CDialog(IDD_ZYVLAUNCHER_DIALOG, pParent),
      m_Settings(settings),
      m_hIcon(AfxGetApp() != nullptr ? AfxGetApp()->LoadIcon(IDR_MAINFRAME) : nullptr),
      m_nPendingTimer(0) {}

BOOL CZyvLauncherDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);
  const struct {
    int nButton;
    UINT nBitmap;
  } kFaces[] = {{IDOK, IDB_ENTER}, {IDCANCEL, IDB_EXIT}, {IDC_CREATE_ACCOUNT, IDB_CREATE_ACCOUNT},
                {IDC_ACCOUNT_MANAGER, IDB_ACCOUNT_MANAGER}};
  // m_Faces has 4 elements, one for each row of kFaces, and a new button needs both to grow. The
  // bitmaps are members because a button does not own its picture and they must outlast it.
  for (size_t i = 0; i < std::size(kFaces); ++i) {
    if (m_Faces[i].LoadBitmap(kFaces[i].nBitmap))
      static_cast<CButton*>(GetDlgItem(kFaces[i].nButton))->SetBitmap(m_Faces[i]);
  }
  m_Notice.SubclassDlgItem(IDC_NOTICE, this);
  m_Status.SubclassDlgItem(IDC_STATUS, this);
  // The reply is looked at only on a timer message, which the dialog's loop delivers after this
  // method has returned, so the set-up below is finished by then.
  StartRequest(m_Settings.GetFileUrl(kNoticeResource), kTimerNotice);
  m_NoticeFont.CreatePointFont(80, "Verdana");
  m_Notice.SetFont(&m_NoticeFont);
  m_Notice.SetTextColor(RGB(50, 50, 240));
  m_Status.SetTextColor(RGB(50, 50, 50));
  // While the fields are empty and read-only, ReadLogin finds them too short and OnLogin does
  // nothing; OnCoreFileReply opens them.
  static_cast<CEdit*>(GetDlgItem(IDC_ACCOUNT_ID))->SetReadOnly(TRUE);
  static_cast<CEdit*>(GetDlgItem(IDC_PASSWORD))->SetReadOnly(TRUE);
  m_pCharacters = std::make_unique<CCharacterList>();
  return TRUE;
}

// Expects an idle browser: OnLogin checks for that itself, and the reply handlers run only after
// OnTimer has found it idle.
void CZyvLauncherDlg::StartRequest(const std::string& strUrl, UINT_PTR nTimer) {
  StartHttpGet(CHTTPBrowser::GetSingleton(), strUrl.c_str());
  m_nPendingTimer = nTimer;
  SetTimer(nTimer, kReplyPollMs, nullptr);
}

void CZyvLauncherDlg::OnTimer(UINT_PTR nIDEvent) {
  CHTTPBrowser* pBrowser = CHTTPBrowser::GetSingleton();
  if (pBrowser->IsBusy()) return;
  // Stopped before the handler runs, since a handler may open a modal dialog whose message loop
  // would deliver further ticks and handle the same reply again.
  KillTimer(nIDEvent);
  // Cleared before the switch, because a handler may call StartRequest: after timer 1225 the
  // notice handler can set 1226, which a later reset would wipe out.
  if (m_nPendingTimer == nIDEvent) m_nPendingTimer = 0;
  // The handlers may start the next request, which clears the reply.
  std::string strReply = pBrowser->GetReply();
  switch (nIDEvent) {
    case kTimerNotice:
      OnNoticeReply(strReply);
      break;
    case kTimerCoreFiles:
      OnCoreFileReply(strReply);
      break;
    case kTimerLogin:
      OnLoginReply(strReply);
      break;
    case kTimerProfile:
      OnProfileReply(strReply);
      break;
    default:
      break;
  }
}

// The window only says that starting failed; whoever runs the launcher learns where.
void CZyvLauncherDlg::ReportUnreadable(const char* pszWhat, const char* pszResource, const std::string& strReply) {
  // OnCoreFileReply comes here only for a missing page, so the other two reasons can arise only
  // for the notice.
  const char* pszReason = strReply.empty()                 ? "no answer"
                          : Contains(strReply, kPageMissing) ? "the page cannot be found"
                                                             : "the reply has no flag line";
  printf("\nCannot read the %s from %s: %s\n", pszWhat, m_Settings.GetFileUrl(pszResource).c_str(), pszReason);
  fflush(stdout);
}

void CZyvLauncherDlg::OnNoticeReply(const std::string& strReply) {
  size_t nLineEnd = strReply.find('\n');
  if (Contains(strReply, kPageMissing) || nLineEnd == std::string::npos) {
    ReportUnreadable("notice", kNoticeResource, strReply);
    m_Notice.SetWindowText(kInitializeFailed);
    return;
  }
  // The first line is the flag and the rest is the notice: "Update\nHello" shows "Hello", and the
  // flag, as "UPDATE", contains "UP" and starts the core-file check. Without "UP" in the flag no
  // check follows and the account fields stay read-only.
  std::string strFlag = strReply.substr(0, nLineEnd);
  m_Notice.SetWindowText(strReply.substr(nLineEnd + 1).c_str());
  if (Contains(UpperCase(strFlag), "UP")) {
    StartRequest(m_Settings.GetFileUrl(kCoreFilesResource), kTimerCoreFiles);
    m_Status.SetWindowText("Check update...");
  }
}

bool CZyvLauncherDlg::CheckCoreFileLine(const std::string& strLine) {
  std::vector<std::string> fields = SplitListLine(strLine, {kMaxCoreField, kMaxCoreField, kMaxCoreField});
  std::string strPath;
  // An empty field list marks a line that is not a core-file line; otherwise the digest is read
  // from the third field. The path is built from the second field and the first, in that order.
  if (fields.empty() || !MakeLocalPath(fields[1], fields[0], &strPath)) return true;
  // The comparison is exact, so the list must write its digests in the same letter case as
  // Md5OfFile.
  return Md5OfFile(strPath.c_str()) == fields[2];
}

bool CZyvLauncherDlg::CheckCoreFiles(const char* pszReply) {
  // Starts true, so a reply without any core-file line counts as up to date.
  bool bUpToDate = true;
  ForEachListLine(pszReply, [&bUpToDate](const std::string& strLine) {
    bUpToDate = CheckCoreFileLine(strLine);
    return bUpToDate;
  });
  return bUpToDate;
}

void CZyvLauncherDlg::OnCoreFileReply(const std::string& strReply) {
  if (Contains(strReply, kPageMissing)) {
    ReportUnreadable("core-file list", kCoreFilesResource, strReply);
    m_Notice.SetWindowText(kInitializeFailed);
    return;
  }
  if (!CheckCoreFiles(strReply.c_str())) {
    m_Status.SetWindowText("New update exist, please wait...");
    // Comes back only after the patch dialog has closed; when the updater is needed instead, the
    // process ends inside RunUpdate and the fields are never opened.
    RunUpdate();
  }
  SetEditsWritable();
  m_Status.SetWindowText(kReady);
}

void CZyvLauncherDlg::RunUpdate() {
  if (CanWriteGameFolder()) {
    CDownloadDlg dialog(m_Settings, this);
    dialog.DoModal();
    return;
  }
  MessageBoxA(nullptr,
              "The launcher needs permission to update to client. Please click allow on the next screen.\n\nIf this "
              "popup continues to appear, right click the launcher shortcut and select 'run as administrator'.",
              "Need permission to update", MB_OK);
  ShellExecuteA(nullptr, nullptr, "BXupdater.exe", nullptr, nullptr, SW_SHOWNORMAL);
  // The launcher must be gone for the updater to do its work: it moves a new file over
  // BXLauncher.exe, which Windows refuses while that program is running.
  exit(0);
}

void CZyvLauncherDlg::SetEditsWritable() {
  static_cast<CEdit*>(GetDlgItem(IDC_ACCOUNT_ID))->SetReadOnly(FALSE);
  static_cast<CEdit*>(GetDlgItem(IDC_PASSWORD))->SetReadOnly(FALSE);
}

bool CZyvLauncherDlg::ReadLogin(std::string* pstrId, std::string* pstrPassword) {
  *pstrId = WindowText(GetDlgItem(IDC_ACCOUNT_ID));
  *pstrPassword = WindowText(GetDlgItem(IDC_PASSWORD));
  if (pstrId->size() >= kMinLoginLength && pstrPassword->size() >= kMinLoginLength) return true;
  // On failure the password is wiped here; on success the caller holds it and has to wipe it after
  // use.
  Wipe(*pstrPassword);
  return false;
}

void CZyvLauncherDlg::OnLogin() {
  // One request at a time: while a reply is awaited, a second one would take its place.
  if (m_nPendingTimer != 0 || CHTTPBrowser::GetSingleton()->IsBusy()) return;
  std::string strId;
  std::string strPassword;
  if (!ReadLogin(&strId, &strPassword)) return;
  std::string strUrl = BuildQueryUrl(m_Settings.GetLoginPageUrl(), {{"svr", "2"}, {"id", strId}, {"pwd", strPassword}});
  StartRequest(strUrl, kTimerLogin);
  // The address contains the password as well, so both strings are wiped.
  Wipe(strUrl);
  Wipe(strPassword);
  m_Status.SetWindowText("Authenticating...");
}

void CZyvLauncherDlg::OnLoginReply(const std::string& strReply) {
  if (Contains(strReply, kPageMissing)) {
    m_Notice.SetWindowText(kConnectFailed);
    m_Status.SetWindowText("");
  } else if (Contains(strReply, "OK")) {
    m_Status.SetWindowText("Validation confirmed, Please select a character.");
    SelectCharacter(strReply);
  } else if (Contains(strReply, "AuthError")) {
    m_Status.SetWindowText(kValidationError);
  } else {
    m_Status.SetWindowText("Network error, please check your network or firewall.");
  }
}

void CZyvLauncherDlg::SelectCharacter(const std::string& strReply) {
  // The list is filled from the login reply and kept in the member, because OnProfileReply needs
  // the chosen name again one request later.
  if (ParseCharacterReply(strReply.c_str(), m_pCharacters.get(), CSelectCharDlg::kMaxCharacters) == 0) {
    MessageBoxA(nullptr,
                "You have not yet created a character.\n\nPlease use the Account Manager button below to add a "
                "character to your account.",
                "Notice", MB_OK);
    return;
  }
  CSelectCharDlg dialog(this);
  dialog.DoModal();
  int nSelected = m_pCharacters->GetSelected();
  // With 3 characters only 0 to 2 pass; any other value counts as no choice, and the login ends
  // here quietly.
  if (nSelected < 0 || nSelected >= m_pCharacters->GetCount()) return;
  std::string strId;
  std::string strPassword;
  // Read from the fields a second time, since OnLogin wiped its copy; the text may have changed
  // meanwhile, so the length is checked again.
  if (!ReadLogin(&strId, &strPassword)) {
    m_Status.SetWindowText("Error, Please try again...");
    return;
  }
  std::string strUrl =
      BuildQueryUrl(m_Settings.GetProfilePageUrl(), {{"svr", "3"},
                                                      {"id", strId},
                                                      {"pwd", strPassword},
                                                      {"char", m_pCharacters->GetName(nSelected)}});
  StartRequest(strUrl, kTimerProfile);
  Wipe(strUrl);
  Wipe(strPassword);
  m_Status.SetWindowText("Updating character profile...");
}

void CZyvLauncherDlg::OnProfileReply(const std::string& strReply) {
  if (Contains(strReply, kPageMissing)) {
    m_Notice.SetWindowText(kConnectFailed);
    m_Status.SetWindowText("");
    return;
  }
  std::string strToken;
  int nSelected = m_pCharacters->GetSelected();
  // The token is looked for only in a reply with "OK", and the index is checked again before
  // GetName uses it below.
  if (!Contains(strReply, "OK") || !ExtractProfileToken(strReply.c_str(), &strToken) || nSelected < 0 ||
      nSelected >= m_pCharacters->GetCount()) {
    m_Status.SetWindowText(kValidationError);
    return;
  }
  m_Status.SetWindowText("Validation confirmed, Starting Brallox.");
  std::string strParameters = BuildGameParameters(m_pCharacters->GetName(nSelected), MakeLoginKey(strToken));
  ShellExecuteA(nullptr, nullptr, "Brallox.exe", strParameters.c_str(), nullptr, SW_SHOWNORMAL);
  exit(0);
}

void CZyvLauncherDlg::OpenPage(const char* pszResource) {
  // Given a web address, ShellExecuteA opens it in the user's default browser, so these pages take
  // no part in the chain of requests and timers.
  ShellExecuteA(nullptr, nullptr, m_Settings.GetAccountUrl(pszResource).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void CZyvLauncherDlg::OnCreateAccount() { OpenPage("/wendral1/Create1.aspx"); }

void CZyvLauncherDlg::OnAccountManager() { OpenPage("/wendral1/Login1.aspx"); }
