/*
 * Checks the parts of the Windows layer that need no window: loading the multimedia library by
 * name and looking up its functions, reading joysticks, and listing and changing display modes.
 * The joystick tests set the state of a virtual SDL stick and read it back through the Windows
 * calls, with a fixture that owns the stick. The library test is one long sequence in which the
 * number of loads must match the number of releases, so its steps cannot be reordered freely.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include <mmsystem.h>
#include <windows.h>

namespace {

// Turns a looked-up address into a typed function pointer. The step through void (*)() is the form
// that GCC's warning about casts between function types lets pass.
template <typename Function>
Function As(FARPROC proc) {
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(proc));
}

// The opposite way, so that functions of different types fit into one table and can be compared
// with looked-up addresses.
template <typename Function>
FARPROC Generic(Function* function) {
  return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(function));
}

TEST(SystemLibraries, OnlyTheMultimediaLibraryLoadsAndGivesItsFunctions) {
  WCHAR folder[MAX_PATH];
  UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  ASSERT_GT(length, 0u);
  EXPECT_EQ(std::u16string(folder), u"C:\\Windows\\System32");
  // On success the length leaves out the final zero, here 19. A buffer of 19 units is one too
  // small, and the answer is then the size needed with the zero, 20.
  EXPECT_EQ(GetSystemDirectoryW(folder, length), length + 1) << "a short buffer asks for the size";

  // Neither the folder nor the case of the name may matter: the short name below must give the
  // same handle. That second load counts too and is released further down.
  std::u16string path = std::u16string(folder) + u"\\WinMM.DLL";
  HMODULE winmm = LoadLibraryW(path.c_str());
  ASSERT_NE(winmm, nullptr);
  EXPECT_EQ(LoadLibraryW(u"winmm.dll"), winmm);

  struct Export {
    const char* name;
    FARPROC expected;
  };
  const Export exports[] = {
      {"timeBeginPeriod", Generic(&timeBeginPeriod)},
      {"timeGetTime", Generic(&timeGetTime)},
      {"joyGetPosEx", Generic(&joyGetPosEx)},
      {"joyGetDevCapsW", Generic(&joyGetDevCapsW)},
      {"joyGetNumDevs", Generic(&joyGetNumDevs)},
  };
  for (const Export& e : exports) EXPECT_EQ(GetProcAddress(winmm, e.name), e.expected) << e.name;
  auto begin_period = As<MMRESULT (*)(UINT)>(GetProcAddress(winmm, "timeBeginPeriod"));
  EXPECT_EQ(begin_period(1), TIMERR_NOERROR);
  // A period of zero is out of range. The period of 1 begun above is ended below, since the two
  // calls must be paired.
  EXPECT_EQ(begin_period(0), TIMERR_NOCANDO);
  EXPECT_EQ(timeEndPeriod(1), TIMERR_NOERROR);

  EXPECT_EQ(GetProcAddress(winmm, "PlaySoundW"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  // A number in place of the name pointer asks for a function by ordinal.
  EXPECT_EQ(GetProcAddress(winmm, reinterpret_cast<LPCSTR>(2)), nullptr) << "ordinals are not numbered";

  // Two loads need two releases; the third finds nothing left, and from then on the handle itself
  // is invalid.
  EXPECT_TRUE(FreeLibrary(winmm));
  EXPECT_TRUE(FreeLibrary(winmm));
  EXPECT_FALSE(FreeLibrary(winmm)) << "every load was released";
  EXPECT_EQ(GetProcAddress(winmm, "timeGetTime"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

  // Near misses: the name with something after it, as a mere folder, and with something before it.
  for (LPCWSTR other : {u"user32.dll", u"winmm.dll.bak", u"C:\\winmm\\d3d9.dll", u"xwinmm.dll"}) {
    EXPECT_EQ(LoadLibraryW(other), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  }
}

// An SDL virtual stick: 6 axes, 20 buttons, one hat.
class Joysticks : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0);
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 20, 1);
    ASSERT_GE(index, 0) << SDL_GetError();
    // The SDL device index is also the joystick number that the Windows calls expect.
    id_ = static_cast<UINT>(index);
    stick_ = SDL_JoystickOpen(index);
    ASSERT_NE(stick_, nullptr);
  }
  // Runs in the reverse order of SetUp: the stick is closed before its device is detached, and the
  // subsystem ends last.
  void TearDown() override {
    SDL_JoystickClose(stick_);
    SDL_JoystickDetachVirtual(static_cast<int>(id_));
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  }
  // The record starts zeroed, so parts that the flags leave out read as zero. The size has to be
  // set first, because the call refuses a record of the wrong size.
  JOYINFOEX Read(DWORD flags = JOY_RETURNALL) {
    JOYINFOEX info{};
    info.dwSize = sizeof(info);
    info.dwFlags = flags;
    EXPECT_EQ(joyGetPosEx(id_, &info), JOYERR_NOERROR);
    return info;
  }

  UINT id_ = 0;
  SDL_Joystick* stick_ = nullptr;
};

TEST_F(Joysticks, CapabilitiesDescribeTheStick) {
  // This is the number of slots, not of sticks attached, so 16 is the first number out of range.
  EXPECT_EQ(joyGetNumDevs(), 16u);
  JOYCAPSW caps{};
  ASSERT_EQ(joyGetDevCapsW(id_, &caps, sizeof(caps)), JOYERR_NOERROR);
  EXPECT_EQ(caps.wXmin, 0u);
  EXPECT_EQ(caps.wXmax, 65535u);
  EXPECT_EQ(caps.wVmax, 65535u);
  EXPECT_EQ(caps.wNumAxes, 6u);
  EXPECT_EQ(caps.wNumButtons, 20u);
  // X and Y have no capability flag, so six axes set four axis flags.
  EXPECT_EQ(caps.wCaps, JOYCAPS_HASZ | JOYCAPS_HASR | JOYCAPS_HASU | JOYCAPS_HASV | JOYCAPS_HASPOV | JOYCAPS_POV4DIR);
  EXPECT_GT(caps.wPeriodMax, caps.wPeriodMin);
  std::string name;
  for (const WCHAR* c = caps.szPname; *c != 0; ++c) name.push_back(static_cast<char>(*c));
  // A long name is cut so that the final zero still fits into the field.
  EXPECT_EQ(name, std::string(SDL_JoystickName(stick_)).substr(0, MAXPNAMELEN - 1));

  EXPECT_EQ(joyGetDevCapsW(id_, &caps, sizeof(caps) - 1), MMSYSERR_INVALPARAM);
  // An empty slot is a parameter error here, whereas joyGetPosEx calls it unplugged.
  EXPECT_EQ(joyGetDevCapsW(id_ + 1, &caps, sizeof(caps)), JOYERR_PARMS);
  EXPECT_EQ(joyGetDevCapsW(16, &caps, sizeof(caps)), JOYERR_PARMS);
}

// SDL's signed axis range is shifted to start at zero: -32768 becomes 0, 0 becomes 32768 and 32767
// becomes 65535.
TEST_F(Joysticks, PositionsButtonsAndHatAreReadNow) {
  SDL_JoystickSetVirtualAxis(stick_, 0, -32768);
  SDL_JoystickSetVirtualAxis(stick_, 1, 32767);
  SDL_JoystickSetVirtualAxis(stick_, 5, 0);
  SDL_JoystickSetVirtualButton(stick_, 0, SDL_PRESSED);
  SDL_JoystickSetVirtualButton(stick_, 15, SDL_PRESSED);
  SDL_JoystickSetVirtualHat(stick_, 0, SDL_HAT_LEFTUP);
  JOYINFOEX info = Read();
  EXPECT_EQ(info.dwXpos, 0u) << "the minimum exactly";
  EXPECT_EQ(info.dwYpos, 65535u) << "the maximum exactly";
  EXPECT_EQ(info.dwVpos, 32768u);
  EXPECT_EQ(info.dwButtons, (1u << 0) | (1u << 15));
  // The count of buttons held, not the number of one of them.
  EXPECT_EQ(info.dwButtonNumber, 2u);
  // Hundredths of a degree clockwise from up: up and left is 315 degrees.
  EXPECT_EQ(info.dwPOV, 31500u);

  SDL_JoystickSetVirtualButton(stick_, 0, SDL_RELEASED);
  SDL_JoystickSetVirtualHat(stick_, 0, SDL_HAT_CENTERED);
  JOYINFOEX only_x = Read(JOY_RETURNX);
  // Button 15 is still held, but only X was asked for, so the zero set by Read remains.
  EXPECT_EQ(only_x.dwButtons, 0u) << "parts not asked for stay as they were";
  info = Read();
  EXPECT_EQ(info.dwButtons, 1u << 15);
  EXPECT_EQ(info.dwPOV, JOY_POVCENTERED);
}

TEST_F(Joysticks, MissingSticksAndBadRecordsAreReported) {
  JOYINFOEX info{};
  info.dwSize = sizeof(info) - 4;
  EXPECT_EQ(joyGetPosEx(id_, &info), JOYERR_PARMS);
  info.dwSize = sizeof(info);
  EXPECT_EQ(joyGetPosEx(16, &info), JOYERR_PARMS);
  EXPECT_EQ(joyGetPosEx(id_ + 1, &info), JOYERR_UNPLUGGED);
  EXPECT_EQ(joyGetPosEx(id_, nullptr), JOYERR_PARMS);
  SDL_JoystickClose(stick_);
  // TearDown closes stick_ as well and must not get the closed pointer again.
  stick_ = nullptr;
  SDL_JoystickDetachVirtual(static_cast<int>(id_));
  EXPECT_EQ(joyGetPosEx(id_, &info), JOYERR_UNPLUGGED) << "an unplugged stick";
}

TEST(DisplayModes, TheDesktopModeStaysAndOtherModesFailGracefully) {
  DEVMODEW desktop{};
  desktop.dmSize = sizeof(desktop);
  ASSERT_TRUE(EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &desktop));
  EXPECT_EQ(desktop.dmPelsWidth, static_cast<DWORD>(GetSystemMetrics(SM_CXSCREEN)));
  EXPECT_EQ(desktop.dmPelsHeight, static_cast<DWORD>(GetSystemMetrics(SM_CYSCREEN)));
  EXPECT_GE(desktop.dmBitsPerPel, 16u);
  DEVMODEW listed{};
  EXPECT_TRUE(EnumDisplaySettingsW(nullptr, 0, &listed));
  // An index past the last mode returns false, which is how a caller's listing loop ends.
  EXPECT_FALSE(EnumDisplaySettingsW(nullptr, 100000, &listed));
  EXPECT_FALSE(EnumDisplaySettingsW(u"\\\\.\\DISPLAY2", ENUM_CURRENT_SETTINGS, &listed));

  EXPECT_EQ(ChangeDisplaySettingsW(&desktop, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
  // dmFields says which members count; the depth and the rest are left unset and must not be
  // looked at.
  DEVMODEW size_only{};
  size_only.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
  size_only.dmPelsWidth = desktop.dmPelsWidth;
  size_only.dmPelsHeight = desktop.dmPelsHeight;
  EXPECT_EQ(ChangeDisplaySettingsW(&size_only, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
  size_only.dmPelsWidth = 12345;
  EXPECT_EQ(ChangeDisplaySettingsW(&size_only, CDS_FULLSCREEN), DISP_CHANGE_BADMODE);
  // A null mode goes back to the desktop's own.
  EXPECT_EQ(ChangeDisplaySettingsW(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
}

}  // namespace
