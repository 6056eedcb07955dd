// The application object and the program's start, resources, fonts and the common
// controls' start-up.
#include <commctrl.h>
#include <stdlib.h>

#include <string>

#include "mfctest.h"

namespace {

// Checks how an application starts and ends, how pictures are looked up by type and number, how
// fonts are made, and the size check in the common controls' start-up. The resources are
// namespace-scope objects that point into one another: byte vectors first, then the tables that
// refer to them, then the script objects built from the tables. They are initialised in the order
// written, so that order has to stay.
constexpr UINT IDI_PROBE = 930;
constexpr UINT IDB_PROBE = 931;
constexpr UINT IDD_ICON = 932;

const std::vector<BYTE> kIconPng = mfctest::SolidPng(32, 32, RGB(1, 2, 3));
// Opens like a PNG signature but breaks off into zeros, so the entry exists under its type and
// number while its data can't be decoded.
const std::vector<BYTE> kBrokenPng = {0x89, 'P', 'N', 'G', 0, 0, 0, 0};
const BxImageResource kImages[] = {
    {BX_RT_ICON, IDI_PROBE, kIconPng.data(), kIconPng.size()},
    {BX_RT_BITMAP, IDB_PROBE, kBrokenPng.data(), kBrokenPng.size()},
};
const BxResourceScript kImageScript(kImages, std::size(kImages));
const BxDialogTemplate kDialogs[] = {{IDD_ICON, "Icon", WS_POPUP | WS_CAPTION, 60, 20, 8, "MS Shell Dlg", nullptr, 0}};
const BxResourceScript kDialogScript(kDialogs, std::size(kDialogs));

// Returning FALSE from InitInstance keeps AfxWinMain out of the message loop; it goes straight on
// to ExitInstance, whose 42 becomes the result.
class CProbeApp : public CWinApp {
 public:
  int nInitCalls = 0;
  std::string commandLine;

  BOOL InitInstance() override {
    ++nInitCalls;
    commandLine = m_lpCmdLine;
    SetRegistryKey("Probe Settings");
    return FALSE;
  }
  int ExitInstance() override { return 42; }
};

TEST(Application, StartRunsInitInstanceWithTheArgumentsAndEndsWithExitInstance) {
  std::string expected;
  const std::vector<std::string> arguments = testing::internal::GetArgvs();
  // Index 0 is the program itself, which the command line leaves out; the arguments a and b give
  // "a b".
  for (size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument.empty() || argument.find_first_of(" \t\"") != std::string::npos)
      GTEST_SKIP() << "arguments that need quoting";
    expected += (expected.empty() ? "" : " ") + argument;
  }
  // Has to be set before AfxWinMain, since InitInstance calls SetRegistryKey there and the
  // settings path begins with this directory.
  setenv("XDG_CONFIG_HOME", "/tmp/bx-settings", 1);
  {
    // The inner block ends the object's life before the checks below that no application is left.
    CProbeApp app;
    EXPECT_EQ(AfxGetApp(), &app);
    EXPECT_STREQ(app.m_pszAppName, "platform_mfc_tests");
    EXPECT_EQ(app.m_pszRegistryKey, nullptr);
    EXPECT_EQ(AfxWinMain(), 42);
    EXPECT_EQ(app.nInitCalls, 1);
    EXPECT_EQ(app.commandLine, expected);
    EXPECT_STREQ(app.m_pszRegistryKey, "Probe Settings");
    EXPECT_STREQ(app.m_pszProfileName, "/tmp/bx-settings/Probe Settings/platform_mfc_tests.ini");
  }
  EXPECT_EQ(AfxGetApp(), nullptr);
  EXPECT_EQ(AfxWinMain(), -1) << "no application object";
  unsetenv("XDG_CONFIG_HOME");
}

TEST(Resources, PicturesAreFoundByTypeAndNumber) {
  CProbeApp app;
  HICON hIcon = app.LoadIcon(IDI_PROBE);
  EXPECT_NE(hIcon, nullptr);
  EXPECT_EQ(app.LoadIcon(IDI_PROBE), hIcon) << "icons are shared";
  EXPECT_EQ(app.LoadIcon(IDB_PROBE), nullptr) << "a bitmap is no icon";

  CBitmap bitmap;
  // Clears the old error, so the code read below comes from this LoadBitmap.
  SetLastError(0);
  EXPECT_FALSE(bitmap.LoadBitmap(IDI_PROBE)) << "an icon is no bitmap";
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  EXPECT_FALSE(bitmap.LoadBitmap(IDB_PROBE)) << "data that is not a picture";
  EXPECT_EQ(static_cast<HBITMAP>(bitmap), nullptr);

  CDialog dialog(IDD_ICON);
  // SetIcon returns the icon it replaces, and large and small icons are kept apart: setting the
  // small one still returns null, and clearing the large one returns hIcon.
  mfctest::Script script({mfctest::Script::Do([hIcon](CDialog* p) {
    EXPECT_EQ(p->SetIcon(hIcon, TRUE), nullptr);
    EXPECT_EQ(p->SetIcon(hIcon, FALSE), nullptr);
    EXPECT_EQ(p->SetIcon(nullptr, TRUE), hIcon);
    p->EndDialog(IDOK);
  })});
  EXPECT_EQ(dialog.DoModal(), IDOK);
}

TEST(Fonts, PointSizesScaleAndEveryFaceHasAFont) {
  SIZE small{};
  SIZE large{};
  SIZE other{};
  ASSERT_TRUE(BxGetDialogBaseUnits("MS Shell Dlg", 8, &small));
  ASSERT_TRUE(BxGetDialogBaseUnits("MS Shell Dlg", 16, &large));
  ASSERT_TRUE(BxGetDialogBaseUnits("No Such Face", 8, &other));
  EXPECT_GT(large.cx, small.cx);
  EXPECT_GT(large.cy, small.cy * 3 / 2);
  EXPECT_EQ(other.cy, small.cy) << "a missing face is drawn with the one there is";

  CFont font;
  EXPECT_EQ(static_cast<HFONT>(font), nullptr);
  EXPECT_TRUE(font.CreatePointFont(80, "Verdana"));
  EXPECT_NE(static_cast<HFONT>(font), nullptr);
  // The object still holds the first font, so this fails; one DeleteObject empties it and the next
  // finds nothing to delete.
  EXPECT_FALSE(font.CreatePointFont(90, "Verdana")) << "one font per object";
  EXPECT_TRUE(font.DeleteObject());
  EXPECT_FALSE(font.DeleteObject());
  EXPECT_FALSE(font.CreatePointFont(0, "Verdana"));
}

TEST(CommonControls, StartUpChecksTheRecordSize) {
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
  EXPECT_TRUE(InitCommonControlsEx(&controls));
  controls.dwSize = 4;
  EXPECT_FALSE(InitCommonControlsEx(&controls));
  EXPECT_FALSE(InitCommonControlsEx(nullptr));
  EXPECT_NE(GetStockObject(NULL_BRUSH), nullptr);
  EXPECT_EQ(GetStockObject(0), nullptr);
}

}  // namespace
