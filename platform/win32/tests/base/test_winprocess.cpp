// Starting programs with separate arguments, opening web addresses, and the folder,
// move and delete calls, each in a fresh temporary folder that is the working folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "scratch_folder.h"

namespace fs = std::filesystem;

namespace {

// Runs the program starting and file calls on real files. Each test has its own scratch folder as
// working folder, so relative names land there. ShellExecuteA does not wait for the program, so
// tests mostly start a small script that records its arguments and then wait for its file to
// appear. A result above 32 means success; lower values are error codes, checked together with the
// last error. The folder, move and delete tests run tables of cases and then look at the disk
// through std::filesystem.
class WorkFolderTest : public ::testing::Test {
 protected:

  // The stream is a temporary that closes at the end of its statement, so a script is complete and
  // no longer open for writing when it is started. Setting the mode explicitly makes it
  // independent of the umask.
  static void Write(const fs::path& path, const std::string& text, fs::perms mode = fs::perms(0644)) {
    std::ofstream(path, std::ios::binary) << text;
    fs::permissions(path, mode);
  }
  // A missing file reads as empty text, not as a failure, so tests wait for the file before
  // comparing.
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // A program that writes its arguments, one a line, to "args.txt" in its working
  // folder; the file appears whole, so a waiter never reads it half written.
  static void WriteRecorder(const fs::path& path) {
    // The quoted "$@" keeps each argument whole and printf copies it unchanged. Without arguments
    // the loop prints nothing, but the redirection still creates the file, so the cases with no
    // parameters can be waited for too.
    Write(path,
          "#!/bin/sh\n"
          "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > args.part\n"
          "mv args.part args.txt\n",
          fs::perms(0755));
  }
  // Waits for a file the started program writes; the program runs on its own.
  static bool WaitFor(const fs::path& path) {
    // 1000 rounds of 10 ms, about ten seconds at most.
    for (int i = 0; i < 1000; ++i) {
      if (fs::exists(path)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  // The final newline adds no extra entry: "one\ntwo\n" gives two lines and empty text gives none,
  // which matches an empty argument list.
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // The HINSTANCE that ShellExecuteA returns is a number to compare, not a handle to use.
  static uintptr_t Code(HINSTANCE result) { return reinterpret_cast<uintptr_t>(result); }

  // Members are initialized in the order of declaration, so scratch_ has to stay ahead of folder_,
  // which takes its path.
  ScratchFolder scratch_{ScratchFolder::kEnter};
  fs::path folder_ = scratch_.path();
};

// ---- ShellExecuteA ----

using ShellExecuteTest = WorkFolderTest;

TEST_F(ShellExecuteTest, ParametersArriveAsSeparateArgumentsWithoutAnyShell) {
  WriteRecorder("Brallox.exe");
  struct Case {
    const char* parameters;
    std::vector<std::string> arguments;
  };
  // Quotes group and backslashes escape as in a command line, while shell signs are plain text. In
  // the last case four CP949 bytes are two Hangul syllables, which arrive as six UTF-8 bytes.
  const Case cases[] = {
      {nullptr, {}},
      {"", {}},
      {"Alpha 0123456789abcdef", {"Alpha", "0123456789abcdef"}},
      {"\"Alpha Beta\"  key", {"Alpha Beta", "key"}},
      {"a;b $(touch pwned) `touch pwned` 'c' |x >out",
       {"a;b", "$(touch", "pwned)", "`touch", "pwned`", "'c'", "|x", ">out"}},
      {"say \\\"hi\\\"", {"say", "\"hi\""}},
      // CP949 text reaches the program as UTF-8.
      {"\xB0\xA1\xB3\xAA key", {"\xEA\xB0\x80\xEB\x82\x98", "key"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameters ? c.parameters : "(null)");
    HINSTANCE result = ShellExecuteA(nullptr, nullptr, "Brallox.exe", c.parameters, nullptr, SW_SHOWNORMAL);
    ASSERT_GT(Code(result), 32u);
    ASSERT_TRUE(WaitFor("args.txt"));
    EXPECT_EQ(Lines(Read("args.txt")), c.arguments);
    // Without this the next case would find the old file at once and compare the previous
    // arguments.
    fs::remove("args.txt");
  }
  // A shell would have run touch and followed the redirection, leaving these two files in the
  // working folder.
  EXPECT_FALSE(fs::exists("pwned"));
  EXPECT_FALSE(fs::exists("out"));
}

TEST_F(ShellExecuteTest, FindsProgramsByWindowsPathsInTheirOwnWorkingFolder) {
  fs::create_directories("Bin");
  fs::create_directories("Work");
  WriteRecorder("Bin/BXLauncher.exe");
  // '\' separates, and the name matches without regard to case.
  ASSERT_GT(Code(ShellExecuteA(nullptr, "open", "bin\\bxlauncher.EXE", "one", nullptr, SW_SHOWNORMAL)), 32u);
  ASSERT_TRUE(WaitFor("args.txt"));
  EXPECT_EQ(Read("args.txt"), "one\n");

  // The program is looked up from the caller's folder, but it runs in "Work", so its file appears
  // there.
  ASSERT_GT(Code(ShellExecuteA(nullptr, "open", "Bin\\BXLauncher.exe", "two", "Work", SW_SHOWNORMAL)), 32u);
  ASSERT_TRUE(WaitFor("Work/args.txt"));
  EXPECT_EQ(Read("Work/args.txt"), "two\n");
}

TEST_F(ShellExecuteTest, AProgramImageWrittenAsAPlainFileStillRuns) {
  // A downloaded replacement is written without the execute bit; what it holds decides.
  // Not named as the game: a game started by another test ends copies it finds by name.
  fs::copy_file("/bin/true", "BXupdater.exe");
  fs::permissions("BXupdater.exe", fs::perms(0644));
  EXPECT_GT(Code(ShellExecuteA(nullptr, "open", "BXupdater.exe", nullptr, nullptr, SW_SHOWNORMAL)), 32u);
  // Starting the program has added the execute bit that was taken away above.
  EXPECT_NE(fs::status("BXupdater.exe").permissions() & fs::perms::owner_exec, fs::perms::none);

  // Plain text does not become a program through its name: the start fails and the mode stays as
  // it was.
  Write("notes.exe", "plain text", fs::perms(0644));
  EXPECT_LE(Code(ShellExecuteA(nullptr, "open", "notes.exe", nullptr, nullptr, SW_SHOWNORMAL)), 32u);
  EXPECT_EQ(fs::status("notes.exe").permissions() & fs::perms::owner_exec, fs::perms::none);
}

TEST_F(ShellExecuteTest, OnlyProgramFilesRunWhateverADocumentHolds) {
  // A shell command file or any other document is opened by its kind's handler, which
  // this platform does not have: it is never run, even when it holds a program.
  WriteRecorder("ToggleDesktop.scf");
  fs::copy_file("/bin/true", "notes.txt");
  fs::permissions("notes.txt", fs::perms(0644));
  for (const char* file : {"ToggleDesktop.scf", "notes.txt"}) {
    SCOPED_TRACE(file);
    SetLastError(0);
    EXPECT_EQ(Code(ShellExecuteA(nullptr, "open", file, nullptr, nullptr, SW_SHOWNORMAL)), SE_ERR_NOASSOC);
    EXPECT_EQ(GetLastError(), ERROR_NO_ASSOCIATION);
  }
  // The refusal comes without the execute bit being added, unlike for a program image named .exe.
  EXPECT_EQ(fs::status("notes.txt").permissions() & fs::perms::owner_exec, fs::perms::none);
  // A program file is found whatever the case of its extension.
  WriteRecorder("Tool.EXE");
  EXPECT_GT(Code(ShellExecuteA(nullptr, "open", "Tool.EXE", "x", nullptr, SW_SHOWNORMAL)), 32u);
  EXPECT_TRUE(WaitFor("args.txt"));
}

TEST_F(ShellExecuteTest, ReportsWhatCannotBeStarted) {
  fs::create_directories("Folder");
  Write("plain.exe", "#!/bin/sh\n", fs::perms(0644));
  Write("garbage.exe", "\x01\x02\x03\x04 not a program", fs::perms(0755));
  WriteRecorder("recorder.exe");
  struct Case {
    const char* operation;
    const char* file;
    const char* directory;
    uintptr_t code;
    DWORD error;
  };
  // A missing file in an existing folder and a missing folder give different codes, and a missing
  // working folder counts as the latter even though the program exists. A script without the
  // execute bit is denied, while an executable file with unusable content is a bad format.
  const Case cases[] = {
      {nullptr, "missing.exe", nullptr, SE_ERR_FNF, ERROR_FILE_NOT_FOUND},
      {nullptr, "", nullptr, SE_ERR_FNF, ERROR_FILE_NOT_FOUND},
      {nullptr, "Nowhere\\missing.exe", nullptr, SE_ERR_PNF, ERROR_PATH_NOT_FOUND},
      {nullptr, "recorder.exe", "Nowhere", SE_ERR_PNF, ERROR_PATH_NOT_FOUND},
      {nullptr, "plain.exe", nullptr, SE_ERR_ACCESSDENIED, ERROR_ACCESS_DENIED},
      {nullptr, "garbage.exe", nullptr, ERROR_BAD_FORMAT, ERROR_BAD_FORMAT},
      {nullptr, "Folder", nullptr, SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION},
      {"print", "recorder.exe", nullptr, SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    SetLastError(0);
    EXPECT_EQ(Code(ShellExecuteA(nullptr, c.operation, c.file, nullptr, c.directory, SW_SHOWNORMAL)), c.code);
    EXPECT_EQ(GetLastError(), c.error);
  }
  // recorder.exe stands in two of the refused cases and would leave this file if it had run.
  EXPECT_FALSE(fs::exists("args.txt"));
}

TEST_F(ShellExecuteTest, WebAddressesGoToTheDesktopOpener) {
  // Copied into a string because setenv may invalidate the pointer that getenv returned.
  std::string saved_path = getenv("PATH") ? getenv("PATH") : "";
  fs::create_directories("opener");
  fs::path record = folder_ / "opened.txt";
  // Stands in for the desktop's opener. It writes beside the record and renames the result, so the
  // wait below never sees half a file; the single quotes keep the folder's path in one piece.
  Write("opener/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record.string() + ".part'\nmv '" +
                               record.string() + ".part' '" + record.string() + "'\n",
        fs::perms(0755));

  // The test's folder comes first so its opener is found before a real one. The old path stays
  // behind it because the script needs mv.
  setenv("PATH", ((folder_ / "opener").string() + ":" + saved_path).c_str(), 1);
  HINSTANCE opened = ShellExecuteA(nullptr, "open", "https://account.invalid/wendral1/Create1.aspx", nullptr,
                                   nullptr, SW_SHOWNORMAL);
  setenv("PATH", "/nonexistent", 1);
  SetLastError(0);
  testing::internal::CaptureStderr();
  HINSTANCE missing = ShellExecuteA(nullptr, nullptr, "http://account.invalid/", nullptr, nullptr, SW_SHOWNORMAL);
  // Read straight after the call, before the capture functions can change it.
  DWORD missing_error = GetLastError();
  std::string told = testing::internal::GetCapturedStderr();
  // The path is restored before any check, so an ASSERT that leaves the test early cannot leave
  // the process with an unusable PATH.
  setenv("PATH", saved_path.c_str(), 1);

  ASSERT_GT(Code(opened), 32u);
  ASSERT_TRUE(WaitFor(record));
  EXPECT_EQ(Read(record), "https://account.invalid/wendral1/Create1.aspx\n");
  EXPECT_EQ(Code(missing), static_cast<uintptr_t>(SE_ERR_NOASSOC));
  EXPECT_EQ(missing_error, ERROR_NO_ASSOCIATION);
  EXPECT_NE(told.find("Cannot open http://account.invalid/: this desktop has no program that opens web addresses"),
            std::string::npos)
      << told;
}

// ---- folders, deletes and moves ----

using FileCallsTest = WorkFolderTest;

TEST_F(FileCallsTest, CreateDirectoryMakesOneFolderAtATime) {
  struct Case {
    const char* path;
    BOOL result;
    DWORD error;
  };
  // The order matters: the second case needs the folder made by the first, and the third finds it
  // already there.
  const Case cases[] = {
      {"Meshs", TRUE, 0},
      {"Meshs\\Character", TRUE, 0},
      {"Meshs", FALSE, ERROR_ALREADY_EXISTS},
      {"Missing\\Sub", FALSE, ERROR_PATH_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    SetLastError(0);
    EXPECT_EQ(CreateDirectoryA(c.path, nullptr), c.result);
    if (!c.result) {
      EXPECT_EQ(GetLastError(), c.error);
    }
  }
  EXPECT_TRUE(fs::is_directory("Meshs/Character"));
  // The failed call must not have created the missing parent on the way.
  EXPECT_FALSE(fs::exists("Missing"));
}

TEST_F(FileCallsTest, DeleteFileRemovesFilesOnly) {
  fs::create_directories("Misc");
  Write("Misc/test.exe", "x");
  Write("victim.txt", "x");
  struct Case {
    const char* path;
    BOOL result;
    DWORD error;
  };
  // The cases build on each other: victim.txt is gone when it is deleted again, and Misc is
  // already empty when it is refused, so the refusal is due to its being a folder.
  const Case cases[] = {
      {"Misc\\test.exe", TRUE, 0},
      {"victim.txt", TRUE, 0},
      {"victim.txt", FALSE, ERROR_FILE_NOT_FOUND},
      {"Missing\\victim.txt", FALSE, ERROR_PATH_NOT_FOUND},
      {"Misc", FALSE, ERROR_ACCESS_DENIED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    SetLastError(0);
    EXPECT_EQ(DeleteFileA(c.path), c.result);
    if (!c.result) {
      EXPECT_EQ(GetLastError(), c.error);
    }
  }
  EXPECT_FALSE(fs::exists("Misc/test.exe"));
  EXPECT_TRUE(fs::is_directory("Misc"));
}

TEST_F(FileCallsTest, MoveFileExRenamesInOneStepOrLeavesBothNamesAlone) {
  struct Case {
    const char* name;
    const char* from;
    const char* to;
    DWORD flags;
    BOOL result;
    DWORD error;
    const char* to_after;  // content of `to` afterwards, null when it must not be a file
    bool from_kept;
  };
  // The unsupported flag is combined with a valid one and still fails the whole call, leaving both
  // files as they were.
  const Case cases[] = {
      {"replaces", "new.tmp", "target.exe", MOVEFILE_REPLACE_EXISTING, TRUE, 0, "new", false},
      {"refuses to replace without the flag", "new.tmp", "target.exe", 0, FALSE, ERROR_ALREADY_EXISTS, "old", true},
      {"moves to a free name", "new.tmp", "free.exe", 0, TRUE, 0, "new", false},
      {"backslash paths", "Sub\\new.tmp", "Sub\\target.exe", MOVEFILE_REPLACE_EXISTING, TRUE, 0, "new", false},
      {"missing source", "gone.tmp", "target.exe", MOVEFILE_REPLACE_EXISTING, FALSE, ERROR_FILE_NOT_FOUND, "old",
       false},
      {"folder in the way", "new.tmp", "Folder", MOVEFILE_REPLACE_EXISTING, FALSE, ERROR_ACCESS_DENIED, nullptr, true},
      {"missing target folder", "new.tmp", "Nowhere\\target.exe", MOVEFILE_REPLACE_EXISTING, FALSE,
       ERROR_PATH_NOT_FOUND, nullptr, true},
      {"unsupported flag", "new.tmp", "target.exe", MOVEFILE_REPLACE_EXISTING | 2u, FALSE, ERROR_INVALID_PARAMETER,
       "old", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Earlier cases move or replace these files, so the starting state is built anew each time:
    // "new" in new.tmp, "old" in target.exe and no free.exe, both here and in Sub.
    fs::remove_all("Sub");
    fs::remove_all("Folder");
    fs::create_directories("Sub");
    fs::create_directories("Folder");
    for (const char* folder : {".", "Sub"}) {
      fs::remove(fs::path(folder) / "free.exe");
      Write(fs::path(folder) / "new.tmp", "new");
      Write(fs::path(folder) / "target.exe", "old");
    }
    // std::filesystem takes a backslash for an ordinary character on this platform, so the checks
    // need the same paths with '/', while the call itself gets the original text.
    std::string from = c.from, to = c.to;
    for (std::string* path : {&from, &to})
      for (char& ch : *path)
        if (ch == '\\') ch = '/';

    SetLastError(0);
    EXPECT_EQ(MoveFileExA(c.from, c.to, c.flags), c.result);
    if (!c.result) {
      EXPECT_EQ(GetLastError(), c.error);
    }
    if (c.to_after != nullptr) {
      EXPECT_EQ(Read(to), c.to_after);
    } else {
      // Holds for a folder as well as for a missing target, which covers both cases without
      // expected content.
      EXPECT_FALSE(fs::is_regular_file(to));
    }
    // from_kept is also false for the missing source, which must not appear through the failed
    // call.
    EXPECT_EQ(fs::exists(from), c.from_kept);
    if (c.from_kept) {
      EXPECT_EQ(Read(from), "new");
    }
  }
  EXPECT_TRUE(fs::is_directory("Folder"));
}

}  // namespace
