// The controls: buttons, edit fields, static texts and pictures, progress bars, as
// driven through the display's input and seen in the painted picture.
#include <afxcmn.h>

#include <memory>
#include <string>

#include "mfctest.h"

namespace {

using mfctest::Script;
using mfctest::TextOf;

// Drives a dialog full of controls with simulated mouse and keyboard input and checks window
// texts, recorded clicks and painted pixels. Each test builds a CControlsDlg and gives RunControls
// a list of actions, which run as script steps while DoModal keeps the test function on the stack,
// so they may write to its locals. OnInitDialog adds what the template doesn't hold: the
// subclassed static, the bitmap face and the buttons made at run time. Typing is done in one
// action and its result read in a later one.
constexpr UINT IDD_CONTROLS = 910;
constexpr UINT IDB_BACKGROUND = 920;
constexpr UINT IDB_FACE = 921;
constexpr COLORREF kGreen = RGB(10, 200, 30);
constexpr COLORREF kRed = RGB(220, 20, 20);
constexpr COLORREF kBlue = RGB(50, 50, 240);
constexpr COLORREF kFace = RGB(240, 240, 240);
constexpr COLORREF kHighlight = RGB(0, 120, 215);

enum {
  IDC_PLAIN_TEXT = 1101,
  IDC_COLOR_TEXT = 1102,
  IDC_FACE_BUTTON = 1103,
  IDC_PRESS = 1104,
  IDC_OFF = 1105,
  IDC_RUNTIME = 1150,
  IDC_SCROLLING = 1201,
  IDC_FIXED = 1202,
  IDC_SECRET = 1203,
  IDC_SECRET2 = 1204,
  IDC_LOCKED = 1205,
  IDC_BAR = 1301,
};

const std::vector<BYTE> kBackgroundPng = mfctest::SolidPng(900, 700, kGreen);
const std::vector<BYTE> kFacePng = mfctest::SolidPng(20, 10, kRed);
const BxImageResource kControlImages[] = {
    {BX_RT_BITMAP, IDB_BACKGROUND, kBackgroundPng.data(), kBackgroundPng.size()},
    {BX_RT_BITMAP, IDB_FACE, kFacePng.data(), kFacePng.size()},
};
const BxResourceScript kControlImageScript(kControlImages, std::size(kControlImages));

// Positions and sizes here are in dialog units, unlike the pixel rectangles of the run-time
// buttons. The four edit fields numbered IDC_SCROLLING to IDC_SECRET2 share one size because the
// password test compares them pixel by pixel; resizing one of a pair would upset that. IDC_FIXED
// differs from IDC_SCROLLING by lacking ES_AUTOHSCROLL.
const BxDialogItemTemplate kItems[] = {
    {WC_STATICA, "", IDC_STATIC, WS_VISIBLE | SS_BITMAP, 0, 0, 10, 10, IDB_BACKGROUND},
    {WC_STATICA, "Hello", IDC_PLAIN_TEXT, WS_VISIBLE | SS_CENTER, 10, 10, 120, 20, 0},
    {WC_STATICA, "Hello", IDC_COLOR_TEXT, WS_VISIBLE | SS_CENTER, 10, 40, 120, 20, 0},
    {WC_BUTTONA, "", IDC_FACE_BUTTON, WS_VISIBLE | WS_TABSTOP | BS_BITMAP | BS_FLAT, 140, 10, 40, 16, 0},
    {WC_BUTTONA, "Press", IDC_PRESS, WS_VISIBLE | WS_TABSTOP, 140, 30, 40, 16, 0},
    {WC_BUTTONA, "Off", IDC_OFF, WS_VISIBLE | WS_TABSTOP | WS_DISABLED, 140, 50, 40, 16, 0},
    {WC_EDITA, "", IDC_SCROLLING, WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 10, 70, 80, 14, 0},
    {WC_EDITA, "", IDC_FIXED, WS_VISIBLE | WS_BORDER | WS_TABSTOP, 100, 70, 80, 14, 0},
    {WC_EDITA, "", IDC_SECRET, WS_VISIBLE | WS_BORDER | ES_PASSWORD | ES_AUTOHSCROLL, 10, 90, 80, 14, 0},
    {WC_EDITA, "", IDC_SECRET2, WS_VISIBLE | WS_BORDER | ES_PASSWORD | ES_AUTOHSCROLL, 100, 90, 80, 14, 0},
    {WC_EDITA, "", IDC_LOCKED, WS_VISIBLE | WS_BORDER | ES_READONLY | ES_AUTOHSCROLL, 10, 110, 80, 14, 0},
    {PROGRESS_CLASSA, "", IDC_BAR, WS_VISIBLE | PBS_SMOOTH, 10, 130, 170, 9, 0},
};
const BxDialogTemplate kControlDialogs[] = {
    {IDD_CONTROLS, "Controls", WS_POPUP | WS_CAPTION | WS_SYSMENU, 260, 150, 8, "MS Shell Dlg", kItems,
     std::size(kItems)},
};
const BxResourceScript kControlDialogScript(kControlDialogs, std::size(kControlDialogs));

// A text in its own colour over the dialog's picture; every text it is given is noted.
class CColorStatic : public CStatic {
 public:
  std::vector<std::string> texts;

 protected:
  // Answers the colour request that the parent reflects back to the control. The null brush leaves
  // the background unfilled and TRANSPARENT keeps the letters from painting boxes behind them, so
  // the dialog's picture shows through in both places.
  afx_msg HBRUSH CtlColor(CDC* pDC, UINT) {
    pDC->SetTextColor(kBlue);
    pDC->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  }
  afx_msg LRESULT OnSetText(WPARAM, LPARAM) {
    // The built-in handling has to run first: TextOf reads the window, which would still hold the
    // old text before this call. The control is subclassed after it was created with "Hello", so
    // that first text is not in the list.
    LRESULT result = Default();
    texts.push_back(TextOf(this));
    return result;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CColorStatic, CStatic)
  ON_WM_CTLCOLOR_REFLECT()
  ON_MESSAGE(WM_SETTEXT, &CColorStatic::OnSetText)
END_MESSAGE_MAP()

class CControlsDlg : public CDialog {
 public:
  CControlsDlg() : CDialog(IDD_CONTROLS) {}

  CColorStatic m_colorText;
  // The button and the run-time buttons use this bitmap and m_font by handle without owning them,
  // so both are members that live as long as the dialog object.
  CBitmap m_face;
  CFont m_font;
  CButton m_runtime[3];
  std::vector<UINT> clicks;

  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    // From here on messages for this control go through CColorStatic's map, and looking the
    // control up gives m_colorText itself.
    EXPECT_TRUE(m_colorText.SubclassDlgItem(IDC_COLOR_TEXT, this));
    EXPECT_TRUE(m_face.LoadBitmap(IDB_FACE));
    static_cast<CButton*>(GetDlgItem(IDC_FACE_BUTTON))->SetBitmap(m_face);
    EXPECT_TRUE(m_font.CreatePointFont(90, "Verdana"));
    for (int i = 0; i < 3; ++i) {
      // Each button is 80 by 24 pixels, with tops 30 apart: 10, 40 and 70. Their numbers run from
      // 1150 to 1152.
      CRect rect(350, 10 + 30 * i, 430, 34 + 30 * i);
      EXPECT_TRUE(m_runtime[i].Create("Run", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | BS_FLAT, rect, this,
                                      IDC_RUNTIME + i));
      m_runtime[i].SetFont(&m_font);
    }
    return TRUE;
  }

 protected:
  afx_msg void OnButton(UINT nID) { clicks.push_back(nID); }
  DECLARE_MESSAGE_MAP()
};

// The range runs from 1101 to 1160, which takes in the template's buttons and the run-time ones. A
// new button needs a number inside it to appear in clicks.
BEGIN_MESSAGE_MAP(CControlsDlg, CDialog)
  ON_COMMAND_RANGE(IDC_PLAIN_TEXT, IDC_RUNTIME + 10, &CControlsDlg::OnButton)
END_MESSAGE_MAP()

// Runs the dialog with the steps after it is shown, then closes it.
void RunControls(CControlsDlg& dialog, std::vector<std::function<void(CControlsDlg*)>> actions) {
  // A condition, not an action: it holds once this dialog is both the active one and visible, so
  // input isn't sent to a window that can't take it yet.
  std::vector<Script::Step> steps{
      [&dialog](CDialog* pActive) { return pActive == &dialog && dialog.IsWindowVisible(); }};
  // The action is captured by value, so the step has its own copy; the dialog is captured by
  // reference and has to outlive the script, which it does as the caller's object.
  for (auto& action : actions) steps.push_back(Script::Do([&dialog, action](CDialog*) { action(&dialog); }));
  steps.push_back(Script::Do([](CDialog* p) { p->EndDialog(IDOK); }));
  // Has to exist before DoModal, which doesn't return until the last step calls EndDialog.
  // Finished then tells a full run from a dialog that closed with steps left over.
  Script script(steps);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(script.Finished());
}

// GetWindowRect answers in screen coordinates; converting them to the dialog's client area makes
// them comparable with the rectangle given to Create.
CRect RectInDialog(CDialog* pDialog, int nID) {
  CRect rect;
  pDialog->GetDlgItem(nID)->GetWindowRect(&rect);
  pDialog->ScreenToClient(&rect);
  return rect;
}

// Each channel has to be below 100, so black letters count, while kBlue fails on its blue of 240
// and kFace on all three channels.
bool IsDark(COLORREF color) { return GetRValue(color) < 100 && GetGValue(color) < 100 && GetBValue(color) < 100; }

// The columns of a control that hold pixels matching `test`, or {-1, -1}.
std::pair<int, int> InkColumns(CWnd* pControl, const std::function<bool(COLORREF)>& test, int nTop = 0,
                               int nBottom = -1) {
  CRect rect;
  pControl->GetClientRect(&rect);
  // A negative nBottom stands for the full client height. Rows run from nTop up to but not
  // including nBottom.
  if (nBottom < 0) nBottom = rect.Height();
  std::pair<int, int> columns{-1, -1};
  for (int y = nTop; y < nBottom; ++y) {
    for (int x = 0; x < rect.Width(); ++x) {
      if (!test(BxTestGetPixel(pControl, x, y))) continue;
      // The -1 start value marks that nothing has matched yet; without that check no column could
      // be smaller than it. Matches at columns 40 and 12 in different rows give {12, 40}.
      if (columns.first < 0 || x < columns.first) columns.first = x;
      columns.second = std::max(columns.second, x);
    }
  }
  return columns;
}

TEST(Buttons, OnlyWholeClicksOnEnabledButtonsReachTheCommandMap) {
  CControlsDlg dialog;
  auto click = [](int nID) { return [nID](CControlsDlg* p) { BxTestClick(p->GetDlgItem(nID)); }; };
  RunControls(dialog, {
                          click(IDC_PRESS),
                          click(IDC_OFF),
                          [](CControlsDlg* p) {
                            // Pressed on the button, released beside it, and the other way round.
                            CWnd* pPress = p->GetDlgItem(IDC_PRESS);
                            // Coordinates are relative to the button, so x = -30 lies to its left
                            // and (3, 3) inside it. Neither half of a click may count without the
                            // other.
                            BxTestMouseButton(pPress, 3, 3, true);
                            BxTestMouseButton(pPress, -30, 3, false);
                            BxTestMouseButton(pPress, -30, 3, true);
                            BxTestMouseButton(pPress, 3, 3, false);
                          },
                          click(IDC_RUNTIME + 1),
                          click(IDC_FACE_BUTTON),
                          [](CControlsDlg* p) { BxTestPressKey(p, VK_SPACE); },
                      });
  // The disabled button and the two split clicks leave no entry. IDC_FACE_BUTTON appears twice:
  // once for the click, which also gives it the focus, and once for the space key that follows.
  EXPECT_EQ(dialog.clicks, (std::vector<UINT>{IDC_PRESS, IDC_RUNTIME + 1, IDC_FACE_BUTTON, IDC_FACE_BUTTON}));
}

TEST(Buttons, RunTimeButtonsAndBitmapFacesTakeTheirPlaceAndLook) {
  CControlsDlg dialog;
  RunControls(dialog, {[](CControlsDlg* p) {
    for (int i = 0; i < 3; ++i) {
      CRect rect = RectInDialog(p, IDC_RUNTIME + i);
      EXPECT_EQ(rect, CRect(350, 10 + 30 * i, 430, 34 + 30 * i));
      EXPECT_EQ(p->GetDlgItem(IDC_RUNTIME + i), &p->m_runtime[i]);
      EXPECT_EQ(p->m_runtime[i].SendMessage(WM_GETFONT), reinterpret_cast<LRESULT>(static_cast<HFONT>(p->m_font)));
    }
    auto* pFace = static_cast<CButton*>(p->GetDlgItem(IDC_FACE_BUTTON));
    EXPECT_EQ(pFace->GetBitmap(), static_cast<HBITMAP>(p->m_face));
    CRect face;
    pFace->GetClientRect(&face);
    // The picture is 20 by 10 pixels and the button is larger, so the centre shows the picture's
    // red while the corner shows the button's own surface.
    EXPECT_EQ(BxTestGetPixel(pFace, face.Width() / 2, face.Height() / 2), kRed);
    EXPECT_NE(BxTestGetPixel(pFace, 0, 0), kRed) << "the picture sits in the middle";
  }});
}

TEST(EditFields, TypingAndEditingKeysChangeTheTextAtTheCaret) {
  CControlsDlg dialog;
  std::string edited;
  std::string korean;
  std::string locked;
  std::string unlocked;
  RunControls(dialog,
              {
                  [](CControlsDlg* p) {
                    BxTestClick(p->GetDlgItem(IDC_SCROLLING));
                    // The text goes "abc", then "ab" after Backspace. Left puts the caret before
                    // the b, X gives "aXb", and Delete removes the b behind the caret. Home and Z
                    // give "ZaX", End and the exclamation mark give "ZaX!".
                    BxTestType(p, "abc");
                    BxTestPressKey(p, VK_BACK);
                    BxTestPressKey(p, VK_LEFT);
                    BxTestType(p, "X");
                    BxTestPressKey(p, VK_DELETE);
                    BxTestPressKey(p, VK_HOME);
                    BxTestType(p, "Z");
                    BxTestPressKey(p, VK_END);
                    BxTestType(p, "!");
                  },
                  [&](CControlsDlg* p) {
                    edited = TextOf(p->GetDlgItem(IDC_SCROLLING));
                    BxTestClick(p->GetDlgItem(IDC_FIXED));
                    // One character typed as three UTF-8 bytes; it is read back below as the two
                    // bytes it has in the Korean code page.
                    BxTestType(p, "\xED\x95\x9C");  // U+D55C in UTF-8
                    BxTestClick(p->GetDlgItem(IDC_LOCKED));
                    BxTestType(p, "q");
                    BxTestPressKey(p, VK_BACK);
                  },
                  [&](CControlsDlg* p) {
                    korean = TextOf(p->GetDlgItem(IDC_FIXED));
                    locked = TextOf(p->GetDlgItem(IDC_LOCKED));
                    // The field kept the focus from the click in the previous action, so the same
                    // key now arrives without another click.
                    static_cast<CEdit*>(p->GetDlgItem(IDC_LOCKED))->SetReadOnly(FALSE);
                    BxTestType(p, "q");
                  },
                  [&](CControlsDlg* p) { unlocked = TextOf(p->GetDlgItem(IDC_LOCKED)); },
              });
  EXPECT_EQ(edited, "ZaX!");
  EXPECT_EQ(korean, "\xC7\xD1") << "window text is in the system code page";
  EXPECT_EQ(locked, "") << "a read-only field takes no typing";
  EXPECT_EQ(unlocked, "q");
}

TEST(EditFields, ScrollingFieldsTakeAnyLengthAndPasswordsShowNoText) {
  CControlsDlg dialog;
  std::string scrolled;
  std::string fixed;
  bool bSecretsLookAlike = false;
  bool bPlainTextsDiffer = false;
  const std::string longText(60, 'w');
  RunControls(dialog, {
                          [&](CControlsDlg* p) {
                            BxTestClick(p->GetDlgItem(IDC_SCROLLING));
                            BxTestType(p, longText.c_str());
                            BxTestClick(p->GetDlgItem(IDC_FIXED));
                            BxTestType(p, longText.c_str());
                            // Moves the focus to a button, so that no caret stands in an edit
                            // field when the pixels are compared.
                            BxTestClick(p->GetDlgItem(IDC_PRESS));
                          },
                          [&](CControlsDlg* p) {
                            scrolled = TextOf(p->GetDlgItem(IDC_SCROLLING));
                            fixed = TextOf(p->GetDlgItem(IDC_FIXED));
                            p->GetDlgItem(IDC_SECRET)->SetWindowText("abc");
                            p->GetDlgItem(IDC_SECRET2)->SetWindowText("xyz");
                            p->GetDlgItem(IDC_SCROLLING)->SetWindowText("abc");
                            p->GetDlgItem(IDC_FIXED)->SetWindowText("xyz");
                            // Takes its bounds from the first control alone, so both need the same
                            // client size. It stops at the first pixel that differs.
                            auto samePixels = [](CWnd* pFirst, CWnd* pSecond) {
                              CRect rect;
                              pFirst->GetClientRect(&rect);
                              for (int y = 0; y < rect.Height(); ++y)
                                for (int x = 0; x < rect.Width(); ++x)
                                  if (BxTestGetPixel(pFirst, x, y) != BxTestGetPixel(pSecond, x, y)) return false;
                              return true;
                            };
                            bSecretsLookAlike = samePixels(p->GetDlgItem(IDC_SECRET), p->GetDlgItem(IDC_SECRET2));
                            // The counter-check: the same two texts in plain fields must look
                            // different, otherwise equal pictures of the password fields would say
                            // nothing about hiding.
                            bPlainTextsDiffer =
                                !samePixels(p->GetDlgItem(IDC_SCROLLING), p->GetDlgItem(IDC_FIXED));
                            // The dots are a matter of painting; the window text itself stays
                            // readable to the program.
                            EXPECT_EQ(TextOf(p->GetDlgItem(IDC_SECRET)), "abc");
                          },
                      });
  EXPECT_EQ(scrolled, longText);
  // The exact count depends on the font's width for the letter, so the check is a range: more than
  // 3 and fewer than the 60 typed.
  EXPECT_GT(fixed.size(), 3u);
  EXPECT_LT(fixed.size(), longText.size()) << "without ES_AUTOHSCROLL the text stops at the field's end";
  EXPECT_TRUE(bSecretsLookAlike) << "password fields show the same dots for any text of a length";
  EXPECT_TRUE(bPlainTextsDiffer);
}

TEST(Statics, PicturesSizeTheControlAndTextsPaintInTheirColours) {
  CControlsDlg dialog;
  RunControls(dialog, {[](CControlsDlg* p) {
    CWnd* pPicture = p->GetDlgItem(IDC_STATIC);
    // A failed ASSERT returns from this action alone; the closing step still runs, so DoModal
    // still ends.
    ASSERT_NE(pPicture, nullptr);
    CRect picture;
    pPicture->GetClientRect(&picture);
    EXPECT_EQ(picture, CRect(0, 0, 900, 700)) << "a picture static takes the picture's size";
    EXPECT_EQ(BxTestGetPixel(p, 1, 1), kGreen);

    CWnd* pPlain = p->GetDlgItem(IDC_PLAIN_TEXT);
    CWnd* pColor = p->GetDlgItem(IDC_COLOR_TEXT);
    EXPECT_EQ(pColor, &p->m_colorText);
    EXPECT_EQ(CWnd::FromHandle(pColor->m_hWnd), &p->m_colorText);
    // The object already has a window, and a second one is refused rather than replacing the
    // first.
    EXPECT_FALSE(p->m_colorText.SubclassDlgItem(IDC_PLAIN_TEXT, p)) << "already attached";
    EXPECT_EQ(BxTestGetPixel(pPlain, 0, 0), kFace) << "a plain static fills with the face colour";
    EXPECT_EQ(BxTestGetPixel(pColor, 0, 0), kGreen) << "a null brush leaves the picture under it";

    CRect rect;
    pPlain->GetClientRect(&rect);
    auto dark = InkColumns(pPlain, IsDark);
    ASSERT_GE(dark.first, 0);
    EXPECT_GT(dark.first, 10);
    // Compares the empty columns left and right of the text. In a control 200 wide with ink from
    // 80 to 118 they are 80 and 81, a difference of 1.
    EXPECT_LE(std::abs(dark.first - (rect.Width() - 1 - dark.second)), 3) << "centred";
    // kBlue passes with blue 240 and green 50; the kGreen background fails on both counts, so it
    // can't be mistaken for text.
    auto blue = InkColumns(pColor, [](COLORREF c) { return GetBValue(c) > 200 && GetGValue(c) < 120; });
    EXPECT_GE(blue.first, 0) << "the text is drawn in the control's colour";

    p->m_colorText.SetWindowText("Changed");
    EXPECT_EQ(p->m_colorText.texts, std::vector<std::string>{"Changed"}) << "Default() ran the built-in text change";

    pPlain->SetWindowText("A\r\nB");
    // Scanning starts at half height, so ink found there has to come from the line after the
    // break.
    int nLine = rect.Height() / 2;
    EXPECT_GE(InkColumns(pPlain, IsDark, nLine, rect.Height()).first, 0) << "the second line lies below the first";
  }});
}

TEST(ProgressBars, PositionsStayInTheRangeAndFillTheBar) {
  CControlsDlg dialog;
  RunControls(dialog, {[](CControlsDlg* p) {
    auto* pBar = static_cast<CProgressCtrl*>(p->GetDlgItem(IDC_BAR));
    int nLower = -1;
    int nUpper = -1;
    pBar->GetRange(nLower, nUpper);
    EXPECT_EQ(nLower, 0);
    EXPECT_EQ(nUpper, 100);
    struct Step {
      int nSet;
      int nReturned;
      int nThen;
    };
    pBar->SetRange32(0, 1000);
    // SetPos returns the position before the call, and the new one is held to 0 to 1000: 5000
    // returns 400 and leaves 1000, then -3 returns 1000 and leaves 0. The last step puts 400 back
    // for the pixel checks below.
    for (const Step& step : {Step{400, 0, 400}, Step{5000, 400, 1000}, Step{-3, 1000, 0}, Step{400, 0, 400}}) {
      EXPECT_EQ(pBar->SetPos(step.nSet), step.nReturned) << step.nSet;
      EXPECT_EQ(pBar->GetPos(), step.nThen) << step.nSet;
    }
    CRect rect;
    pBar->GetClientRect(&rect);
    int y = rect.Height() / 2;
    // At 400 of 1000 the bar is filled to 40 percent of its width, so the point at 30 percent is
    // highlighted and the one at 60 percent is not.
    EXPECT_EQ(BxTestGetPixel(pBar, rect.Width() * 3 / 10, y), kHighlight);
    EXPECT_NE(BxTestGetPixel(pBar, rect.Width() * 6 / 10, y), kHighlight);
    pBar->SetRange(0, 10);
    EXPECT_EQ(pBar->GetPos(), 10) << "a narrower range takes the position in";
    // ShowWindow returns whether the window was visible before the call, hence TRUE while hiding
    // it. The pixel read afterwards is the dialog's picture beneath.
    EXPECT_TRUE(pBar->ShowWindow(SW_HIDE));
    EXPECT_FALSE(pBar->IsWindowVisible());
    EXPECT_EQ(BxTestGetPixel(pBar, rect.Width() / 2, y), kGreen) << "a hidden bar is not drawn";
  }});
}

}  // namespace
