/*
 * Checks the file calls with a null archive, which makes them work on the disk, and two helpers
 * beside them: the line reader and the system file dialog. The disk tests write small files
 * through the fixture's scratch folder and then read, seek or look them up by path. Where an error
 * code is checked, it is set to 0 first, so that the code found afterwards comes from the call
 * under test.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "fixture.h"
#include "kzfile.h"

namespace {

class DiskFiles : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture object for each test, so no test sees the files of another.
  ScratchFolder folder_;
};

TEST_F(DiskFiles, WholeFileBuffers) {
  folder_.Write("text.txt", "hello");
  folder_.Write("empty.bin", "");
  unsigned char* buffer = nullptr;
  // Taken before the first read, so the comparison further down also fails if releasing the first
  // buffer leaves memory behind.
  DWORD used = KZMemoryGetUsedSize();

  ASSERT_EQ(KZFileBufferRead(nullptr, (folder_.path() + "/text.txt").c_str(), &buffer), 5u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer)), "hello") << "a zero stands behind the data";
  KZFileBufferRelease(buffer);

  // A marker address that is never followed. If it is still there after the calls, an empty or a
  // missing file left the output pointer alone.
  unsigned char* untouched = reinterpret_cast<unsigned char*>(0x1);
  EXPECT_EQ(KZFileBufferRead(nullptr, (folder_.path() + "/empty.bin").c_str(), &untouched), 0u);
  EXPECT_EQ(KZMemoryGetUsedSize(), used) << "an empty file allocates nothing";
  KZErrorSetCode(0);
  EXPECT_EQ(KZFileBufferRead(nullptr, (folder_.path() + "/missing.txt").c_str(), &untouched), 0u);
  EXPECT_EQ(KZErrorGetCode(), KZ_ERROR_FILE_OPEN);
  EXPECT_EQ(untouched, reinterpret_cast<unsigned char*>(0x1));
}

TEST_F(DiskFiles, NamesTakeEitherSeparatorAndAnyCase) {
  folder_.Write("Data/Tex.PNG", "png");
  // The file is written as Data/Tex.PNG, so these names vary the separators, the case of the
  // folder and the case of the file.
  for (const char* name : {"/Data/Tex.PNG", "\\Data\\Tex.PNG", "/data/tex.png", "\\DATA/tex.Png"}) {
    std::string path = folder_.path() + name;
    EXPECT_EQ(KZFileExist(nullptr, path.c_str()), 1) << name;
    __KZFILEHANDLE* file = KZOpenFile(nullptr, path.c_str());
    ASSERT_NE(file, nullptr) << name;
    EXPECT_EQ(KZFileGetSize(file), 3u);
    KZCloseFile(file);
  }
  EXPECT_EQ(KZFileExist(nullptr, (folder_.path() + "/Data/Other.png").c_str()), 0);
  EXPECT_EQ(KZFileExist(nullptr, nullptr), 0);
  EXPECT_EQ(KZOpenFile(nullptr, nullptr), nullptr);
}

TEST_F(DiskFiles, NamesEndAtATabOrALineEnd) {
  folder_.Write("ten.txt", "0123456789");
  for (const char* tail : {"\r", "\n", "\r\n", "\tcomment"}) {
    std::string name = folder_.path() + "/ten.txt" + tail;
    __KZFILEHANDLE* file = KZOpenFile(nullptr, name.c_str());
    ASSERT_NE(file, nullptr) << "tail " << static_cast<int>(tail[0]);
    EXPECT_EQ(KZFileGetSize(file), 10u);
    KZCloseFile(file);
  }
  unsigned char* buffer = nullptr;
  ASSERT_EQ(KZFileBufferRead(nullptr, (folder_.path() + "\\ten.txt\r\n").c_str(), &buffer), 10u);
  KZFileBufferRelease(buffer);
}

TEST_F(DiskFiles, AFolderIsNoFile) {
  folder_.Write("Inner/file.txt", "x");
  EXPECT_EQ(KZFileExist(nullptr, (folder_.path() + "/Inner").c_str()), 0);
  EXPECT_EQ(KZFileExist(nullptr, (folder_.path() + "/inner/").c_str()), 0);
  EXPECT_EQ(KZFileExist(nullptr, folder_.path().c_str()), 0);
  KZErrorSetCode(0);
  EXPECT_EQ(KZOpenFile(nullptr, (folder_.path() + "/Inner").c_str()), nullptr);
  EXPECT_EQ(KZErrorGetCode(), KZ_ERROR_FILE_OPEN);
}

// Existence asks only for reading, opening for writing too. The kernel's read-only
// attribute files refuse writing to everyone, root included, so the case runs
// wherever the tests run (as root in CI).
TEST_F(DiskFiles, ReadOnlyFileExistsButCannotBeOpened) {
  const std::string path = "/sys/devices/system/cpu/online";
  ASSERT_EQ(access(path.c_str(), R_OK), 0) << path;
  EXPECT_EQ(KZFileExist(nullptr, path.c_str()), 1);
  KZErrorSetCode(0);
  EXPECT_EQ(KZOpenFile(nullptr, path.c_str()), nullptr);
  EXPECT_EQ(KZErrorGetCode(), KZ_ERROR_FILE_OPEN);
}

TEST_F(DiskFiles, ReadWriteSeekAndTell) {
  std::string path = folder_.Write("data.bin", "0123456789");
  __KZFILEHANDLE* file = KZOpenFile(nullptr, path.c_str());
  ASSERT_NE(file, nullptr);
  char buffer[16] = {};
  // Four back from the end of ten bytes is position 6. The read of 8 below therefore gets the 4
  // bytes that are left.
  EXPECT_EQ(KZFileSeek(file, -4, 2), 1);
  EXPECT_EQ(KZFileTell(file), 6u);
  EXPECT_EQ(KZFileRead(file, buffer, 8), 4u);
  // The comparison as a C string needs the zeros the buffer was filled with, since the read adds
  // no terminator of its own to the count of 4.
  EXPECT_STREQ(buffer, "6789");
  // 0x100 has zero in its low 8 bits and so counts from the start. The write then lands on
  // positions 2 and 3 and turns "0123" into "01ab".
  EXPECT_EQ(KZFileSeek(file, 2, 0x100), 1) << "only the low 8 bits of the origin count";
  EXPECT_EQ(KZFileWrite(file, "ab", 2), 2u);
  // The compatible form answers 0 on success, where KZFileSeek answers 1.
  EXPECT_EQ(KZFileSeekCompatible(file, 0, SEEK_SET), 0);
  EXPECT_EQ(KZFileReadCompatible(buffer, 2, 3, file), 6u) << "bytes, not items";
  EXPECT_EQ(std::string(buffer, 6), "01ab45");
  EXPECT_EQ(KZFileTellCompatible(file), 6);
  EXPECT_EQ(KZFileGetSize(file), 10u);
  KZCloseFile(file);

  EXPECT_EQ(KZFileRead(nullptr, buffer, 1), 0u);
  EXPECT_EQ(KZFileSeek(nullptr, 0, 0), 0);
  EXPECT_EQ(KZFileTell(nullptr), 0u);
  EXPECT_EQ(KZFileGetSize(nullptr), 0u);
}

TEST_F(DiskFiles, CurrentFolder) {
  // The current folder belongs to the whole process, so it is saved here and set back below;
  // otherwise later tests would start inside a scratch folder.
  char saved[4096];
  ASSERT_NE(KZGetDirectory(nullptr, saved, sizeof(saved)), nullptr);
  folder_.Write("Inner/file.txt", "x");
  ASSERT_EQ(KZSetDirectory(nullptr, (folder_.path() + "\\inner").c_str()), 1);
  EXPECT_EQ(KZFileExist(nullptr, "file.txt"), 1);
  char now[4096];
  KZGetDirectory(nullptr, now, sizeof(now));
  // The folder was asked for as "\inner", but the answer carries the spelling on the disk.
  EXPECT_EQ(std::string(now), folder_.path() + "/Inner");
  EXPECT_EQ(KZSetDirectory(nullptr, "no-such-folder"), 0);
  ASSERT_EQ(KZSetDirectory(nullptr, saved), 1);
  EXPECT_EQ(KZGetDirectory(nullptr, nullptr, 10), nullptr);
}

TEST(TextLines, ReadLineByLine) {
  // `consumed` holds the return value of each call, line ends and terminator included: "ab \r\ncd"
  // gives 5 for "ab \r\n" and 3 for "cd" with its zero. With `strip` set, spaces vanish but tabs
  // stay.
  struct Case {
    std::string text;
    int strip;
    std::vector<std::string> lines;
    std::vector<DWORD> consumed;
  } cases[] = {
      {std::string("ab \r\ncd\0", 8), 1, {"ab", "cd"}, {5, 3}},
      {std::string("ab \r\ncd\0", 8), 0, {"ab ", "cd"}, {5, 3}},
      {std::string("a\tb c\n\n\0", 8), 1, {"a\tbc", ""}, {6, 1}},
      {std::string("\0", 1), 0, {""}, {1}},
      {std::string("x\r\ry\0", 5), 0, {"xy"}, {5}},
  };
  for (const Case& c : cases) {
    // Each call moves the cursor on, so the calls for one text must run in the order of its lines.
    const char* cursor = c.text.data();
    for (size_t i = 0; i < c.lines.size(); ++i) {
      char line[64];
      EXPECT_EQ(KZReadTextLine(&cursor, line, sizeof(line), c.strip), c.consumed[i]) << c.text << " line " << i;
      EXPECT_EQ(std::string(line), c.lines[i]);
    }
  }
}

TEST(TextLines, LongLinesAreCutButConsumedWhole) {
  // The first call consumes 100 letters and the line feed, 101 in all, though only 7 letters and a
  // terminator fit into `line`. The next call therefore starts at "next".
  std::string text = std::string(100, 'x') + "\nnext";
  const char* cursor = text.c_str();
  char line[8];
  EXPECT_EQ(KZReadTextLine(&cursor, line, sizeof(line), 0), 101u);
  EXPECT_EQ(std::string(line), "xxxxxxx");
  EXPECT_EQ(KZReadTextLine(&cursor, line, sizeof(line), 0), 5u);
  EXPECT_EQ(std::string(line), "next");
  EXPECT_EQ(KZReadTextLine(nullptr, line, sizeof(line), 0), 0u);
  EXPECT_EQ(KZReadTextLine(&cursor, nullptr, 8, 0), 0u);
}

TEST(SystemDialog, ReportsCancelledAndClearsThePath) {
  char path[MAX_PATH];
  // Filled with letters so that a zero at the front can only have been written by the call.
  memset(path, 'x', sizeof(path));
  __KZFILESYSDLG dialog{nullptr, path, "Pictures\n*.png\n", "png", "Open", KZ_FILESYSDLG_MUST_EXIST};
  EXPECT_EQ(KZFileOpenSysDlg(&dialog), 0);
  EXPECT_EQ(path[0], '\0');
  dialog.flags = KZ_FILESYSDLG_SAVE | KZ_FILESYSDLG_OVERWRITE_PROMPT;
  EXPECT_EQ(KZFileOpenSysDlg(&dialog), 0);
  EXPECT_EQ(KZFileOpenSysDlg(nullptr), 0);
}

}  // namespace
