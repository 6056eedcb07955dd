/*
 * Checks the archive reader, from opening a .zga file to reading its members, changing directories
 * and refusing damaged input. Tests build an archive in memory from a tree of nodes, write it to
 * the scratch folder and open it from there by path. The fixture closes what its Open gave out;
 * tests about reopening open and close by themselves. Read turns a member into its text and a
 * failure into its error code, so that both compare as strings. What is kept between opens is
 * judged by the kernel's read counter, by inotify and by the library's own count of inflated
 * bytes.
 */
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "fixture.h"
#include "kzzga.h"
#include "log_capture.h"

namespace {

// The names collide on purpose: a.txt and A.TXT differ only in case, t.png exists in the root and
// in Textures with different contents, and x.dat is a directory named like a file. A lookup that
// picks the wrong entry therefore returns a visibly wrong text. Changing a name or a text here
// affects the tests that expect it.
std::vector<ZgaNode> SampleTree() {
  return {
      ZgaFile("a.txt", "root a"),
      ZgaFile("A.TXT", "ROOT A"),
      ZgaFile("t.png", "root picture"),
      ZgaFile("ten.bin", "0123456789"),
      ZgaDirectory("x.dat", {}),
      ZgaDirectory("Textures", {ZgaFile("t.png", "texture picture")}),
      ZgaDirectory("Sub", {ZgaFile("inner.txt", "inner"), ZgaDirectory("Deep", {ZgaFile("d.txt", "deep")})}),
  };
}

// The bytes the process reads, as the kernel counts them.
uint64_t BytesReadSoFar() {
  // rchar counts the bytes handed over by read calls, also those served from the page cache, so a
  // file that is already cached still counts.
  FILE* io = fopen("/proc/self/io", "r");
  unsigned long long bytes = 0;
  if (io == nullptr || fscanf(io, "rchar: %llu", &bytes) != 1) ADD_FAILURE() << "no /proc/self/io";
  if (io != nullptr) fclose(io);
  return bytes;
}

// Counts the opens of one file of a folder, as the kernel reports them. The kernel merges
// an event into an unread one just like it: count after each open.
class FileOpens {
 public:
  // The descriptor must not block: Count reads until nothing is left, and a blocking read would
  // then wait for the next open instead of returning.
  FileOpens(const std::string& folder, std::string name) : fd_(inotify_init1(IN_NONBLOCK)), name_(std::move(name)) {
    if (fd_ < 0 || inotify_add_watch(fd_, folder.c_str(), IN_OPEN) < 0) ADD_FAILURE() << "no inotify";
  }
  ~FileOpens() { close(fd_); }
  int Count() {
    // Aligned for the event type because the events are used in place, through a cast, and not
    // copied out.
    alignas(inotify_event) char buffer[16 * 1024];
    for (ssize_t got; (got = read(fd_, buffer, sizeof(buffer))) > 0;) {
      for (char* at = buffer; at < buffer + got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        // The kernel pads the name with zeros up to `len`, so it is compared as a C string. An
        // event without a name has a `len` of 0 and concerns the folder itself.
        if (event->len > 0 && name_ == event->name) ++count_;
        // Events vary in length; the step must include the padded name or the next header would be
        // read from the wrong place.
        at += sizeof(inotify_event) + event->len;
      }
    }
    // The sum runs on from call to call, so a caller who wants the opens of one stretch subtracts
    // an earlier count.
    return count_;
  }

 private:
  int fd_;
  std::string name_;
  int count_ = 0;
};

class Archive : public ::testing::Test {
 protected:
  // Each call writes a file with a new number in its name, so nothing kept for an earlier archive
  // can answer for this one. A failed open is reported here and gives null, which is also put into
  // the list.
  __KZZGA* Open(const std::string& bytes) {
    std::string path = folder_.Write("archive" + std::to_string(count_++) + ".zga", bytes);
    __KZZGA* archive = nullptr;
    EXPECT_EQ(KZOpenZGA(&archive, path.c_str()), 1) << KZErrorGetCode();
    opened_.push_back(archive);
    return archive;
  }
  // Runs even when an ASSERT has ended the test early. An archive obtained from Open must not be
  // closed by the test as well, or it would be closed twice; tests that close their own call
  // KZOpenZGA directly.
  void TearDown() override {
    for (__KZZGA* archive : opened_)
      if (archive) KZInterfaceClose(archive);
  }
  static std::string Directory(__KZZGA* archive) {
    char text[KZ_ZGA_DIRECTORY_SIZE];
    return KZGetDirectory(archive, text, sizeof(text));
  }
  // Returns the member's text, or "<error N>" when the size is 0. N is whatever code is set at
  // that moment, so a test that expects "<error 0>" for an empty member must clear the code before
  // the call.
  static std::string Read(__KZZGA* archive, const char* name) {
    unsigned char* data = nullptr;
    DWORD size = KZFileBufferRead(archive, name, &data);
    if (size == 0) return "<error " + std::to_string(KZErrorGetCode()) + ">";
    EXPECT_EQ(data[size], 0) << "a whole read ends with a terminator";
    // Built with the size, so that zero bytes inside the member survive, and copied before the
    // buffer is released.
    std::string text(reinterpret_cast<char*>(data), size);
    KZFileBufferRelease(data);
    return text;
  }
  // Opens the archive at `path`, reads its member "Fx/a.txt" and closes it again.
  static std::string OpenAndReadMember(const std::string& path) {
    __KZZGA* archive = nullptr;
    if (KZOpenZGA(&archive, path.c_str()) != 1) return "<not opened>";
    const std::string text = Read(archive, "Fx/a.txt");
    KZCloseZGA(archive);
    return text;
  }

  ScratchFolder folder_;
  int count_ = 0;
  // Archives to close at the end of the test, with null for each open that failed.
  std::vector<__KZZGA*> opened_;
};

TEST_F(Archive, MembersByPathAndExactName) {
  __KZZGA* archive = Open(ZgaBuildArchive(SampleTree()));
  EXPECT_STREQ(KZInterfaceGetDesc(archive), "KZIZGA");
  EXPECT_EQ(KZInterfaceGetReference(archive), 0);
  EXPECT_EQ(Directory(archive), "/");
  EXPECT_EQ(Read(archive, "a.txt"), "root a");
  EXPECT_EQ(Read(archive, "A.TXT"), "ROOT A") << "names differing in case are different members";
  EXPECT_EQ(Read(archive, "Sub/inner.txt"), "inner");
  EXPECT_EQ(Read(archive, "Sub\\Deep\\d.txt"), "deep");
  EXPECT_EQ(Read(archive, "/Sub/Deep/d.txt"), "deep");
  EXPECT_EQ(Directory(archive), "/") << "opening a member leaves the directory";
  EXPECT_EQ(Read(archive, "a.TXT"), "<error " + std::to_string(KZ_ERROR_ARCHIVE_OPEN) + ">");
  EXPECT_EQ(KZFileExist(archive, "Sub"), 1);
  EXPECT_EQ(KZFileExist(archive, "inner.txt"), 0) << "only the current directory is looked at";
}

TEST_F(Archive, DirectoryEntryIsNotAFile) {
  __KZZGA* archive = Open(ZgaBuildArchive(SampleTree()));
  // An existence check inside an archive accepts a directory entry, whereas on the disk a folder
  // does not count as existing. Opening it is refused all the same.
  EXPECT_EQ(KZFileExist(archive, "x.dat"), 1);
  KZErrorSetCode(0);
  EXPECT_EQ(KZOpenFile(archive, "x.dat"), nullptr);
  EXPECT_EQ(KZErrorGetCode(), KZ_ERROR_ARCHIVE_OPEN);
}

TEST_F(Archive, DotFolderFallsBackToTheCurrentDirectoryWithoutDotEntries) {
  __KZZGA* plain = Open(ZgaBuildArchive(SampleTree()));
  // Without a "." entry the walk fails at its first part, and the bare name t.png is then looked
  // up in the current directory, here the root. With dot entries the same path reaches Textures
  // and gives the other picture.
  EXPECT_EQ(Read(plain, ".\\Textures\\t.png"), "root picture");
  ZgaWriteOptions dots;
  dots.dot_entries = true;
  __KZZGA* dotted = Open(ZgaBuildArchive(SampleTree(), dots));
  EXPECT_EQ(Read(dotted, ".\\Textures\\t.png"), "texture picture");
  EXPECT_EQ(Directory(dotted), "/");
}

// A walk that reaches the folder looks the name up there only: a name missing from that
// folder is not taken from the current directory.
TEST_F(Archive, AFolderTheWalkReachesIsTheOnlyPlaceLookedAt) {
  __KZZGA* archive = Open(ZgaBuildArchive(SampleTree()));
  // The root does hold an a.txt, but Textures exists and has none, so the lookup fails. In the
  // next line the folder itself is missing, and the root's a.txt is taken.
  EXPECT_EQ(Read(archive, "Textures\\a.txt"), "<error " + std::to_string(KZ_ERROR_ARCHIVE_OPEN) + ">");
  EXPECT_EQ(Read(archive, "Missing\\a.txt"), "root a");
  ASSERT_EQ(KZSetDirectory(archive, "/Sub"), 1);
  EXPECT_EQ(Read(archive, "Deep/d.txt"), "deep") << "a relative folder starts at the current directory";
  EXPECT_EQ(Read(archive, "/Textures/t.png"), "texture picture");
  // Sub has no Textures inside it, so this relative walk fails and inner.txt comes from the
  // current directory, /Sub.
  EXPECT_EQ(Read(archive, "Textures/inner.txt"), "inner");
  EXPECT_EQ(Directory(archive), "/Sub/");
  EXPECT_EQ(KZFileExist(archive, "inner.txt"), 1) << "the listing stays that of the current directory";
  EXPECT_EQ(KZFileExist(archive, "d.txt"), 0);
}

// Each directory is read from the file once however many members are opened through it,
// so opening every member of a large folder by its path reads about the archive once.
TEST_F(Archive, OpeningEveryMemberByItsFolderReadsTheArchiveAboutOnce) {
  std::vector<ZgaNode> files;
  // Each member is one letter repeated 64 times, and neighbours differ in the letter, so taking
  // the entry next to the right one would show.
  for (int i = 0; i < 200; ++i)
    files.push_back(ZgaFile("m" + std::to_string(i) + ".bin", std::string(64, 'a' + i % 26)));
  const std::string bytes = ZgaBuildArchive({ZgaDirectory("Effects", {ZgaDirectory("Deep", files)})}, {true, 9});
  __KZZGA* archive = Open(bytes);
  const uint64_t before = BytesReadSoFar();
  // The second round opens the same 200 members again, which must not cause the directories to be
  // read again.
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 200; ++i) {
      const std::string name = ".\\Effects\\Deep\\m" + std::to_string(i) + ".bin";
      ASSERT_EQ(Read(archive, name.c_str()), std::string(64, 'a' + i % 26)) << name;
    }
  }
  // The limit allows one pass over the archive, 64 bytes for each of the 400 opens (25,600 in all)
  // and 4096 for the counter itself. Reading the listing anew at each open would go far beyond it.
  const uint64_t read = BytesReadSoFar() - before;
  // The fscanf of the counter reads its own few hundred bytes.
  EXPECT_LE(read, bytes.size() + 200 * 2 * 64 + 4096) << "of an archive of " << bytes.size();
  EXPECT_EQ(Directory(archive), "/");
}

// An archive opened again and again is opened and read from the file once while it stays
// as it was; once it is written anew, the next open reads the new file.
TEST_F(Archive, ReopeningAnUnchangedArchiveReadsItOnceAndARewrittenOneAnew) {
  const std::string first = ZgaBuildArchive({ZgaDirectory("Fx", {ZgaFile("a.txt", "first")})});
  const std::string path = folder_.Write("reopened.zga", first);
  // Dated back because a file written just now is read at each open, and then no reuse could be
  // seen.
  const auto an_hour_ago = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  std::filesystem::last_write_time(path, an_hour_ago);
  const uint64_t before = BytesReadSoFar();
  // Created after the file has been written and dated, so those steps are not counted as opens.
  FileOpens opens(folder_.path(), "reopened.zga");
  int opened = 0;
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(OpenAndReadMember(path), "first");
    opened = opens.Count();
  }
  EXPECT_LE(BytesReadSoFar() - before, first.size() + 4096);
  EXPECT_EQ(opened, 1);

  // The same size, other bytes, a later time: as an update writes a file.
  const std::string second = ZgaBuildArchive({ZgaDirectory("Fx", {ZgaFile("a.txt", "other")})});
  // With equal sizes the new file cannot be told from the old one by its length, which leaves the
  // later time to give it away.
  ASSERT_EQ(second.size(), first.size());
  folder_.Write("reopened.zga", second);
  std::filesystem::last_write_time(path, an_hour_ago + std::chrono::seconds(1));
  EXPECT_EQ(OpenAndReadMember(path), "other");
  // A file written just now is read at each open: it may be written again within the
  // same tick of the file system's clock, as a fuzzer writes its inputs.
  const std::string third = ZgaBuildArchive({ZgaDirectory("Fx", {ZgaFile("a.txt", "third")})});
  folder_.Write("reopened.zga", third);
  EXPECT_EQ(OpenAndReadMember(path), "third");
  // Returning to the earlier bytes would expose both a leftover of "third" and a file that is not
  // read again.
  folder_.Write("reopened.zga", first);
  EXPECT_EQ(OpenAndReadMember(path), "first");
}

// An archive named the Windows way (its folders split by '\\', its letters in another
// case) is kept by that name as by any other: read once while unchanged, anew once
// rewritten.
TEST_F(Archive, AnArchiveNamedTheWindowsWayIsKeptUntilRewritten) {
  const auto an_hour_ago = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  const std::string first = ZgaBuildArchive({ZgaDirectory("Fx", {ZgaFile("a.txt", "first")})});
  const std::string second = ZgaBuildArchive({ZgaDirectory("Fx", {ZgaFile("a.txt", "other")})});
  const std::string path = folder_.Write("Effects/Kept.zga", first);
  std::filesystem::last_write_time(path, an_hour_ago);
  // inotify reports the files directly inside the watched folder and not those of its subfolders,
  // so the watch is set on Effects.
  FileOpens opens(folder_.path() + "/Effects", "Kept.zga");
  // The first name differs from the disk in separators and case, the second in one separator only.
  for (const std::string& name : {folder_.path() + "\\effects\\KEPT.zga", folder_.path() + "/Effects\\Kept.zga"}) {
    const int opened_before = opens.Count();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(OpenAndReadMember(name), "first") << name;
    EXPECT_EQ(opens.Count() - opened_before, 1) << name;
  }
  folder_.Write("Effects/Kept.zga", second);
  // One second later than before, yet still about an hour old, so the file does not count as just
  // written.
  std::filesystem::last_write_time(path, an_hour_ago + std::chrono::seconds(1));
  EXPECT_EQ(OpenAndReadMember(folder_.path() + "\\effects\\KEPT.zga"), "other");
  EXPECT_EQ(OpenAndReadMember(folder_.path() + "/Effects\\Kept.zga"), "other");
}

// A member of a kept archive opened again is the same member, whole and terminated, however
// its entry states its size; once the file is rewritten, its members are the new file's,
// while an archive still open on the old bytes keeps reading the old members.
TEST_F(Archive, MembersOpenedAgainAreThoseOfTheBytesTheArchiveHolds) {
  const auto an_hour_ago = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  const std::string text(100000, 't');
  const std::vector<std::pair<std::string, std::string>> members = {
      {"empty", ""}, {"one", "x"}, {"text", text}, {"Fx/a.txt", "first"}};
  std::vector<ZgaNode> nodes = {ZgaFile("empty", ""), ZgaFile("one", "x"), ZgaFile("text", text),
                                ZgaDirectory("Fx", {ZgaFile("a.txt", "first")})};
  const std::string good = ZgaBuildArchive(nodes);
  // This entry claims 100 bytes more than its stream yields. The member must still come out with
  // its real 100,000 bytes.
  std::string longer_size = good;
  PutU32(longer_size, EntryOffset(good, "text") + kFieldUncompressed, static_cast<uint32_t>(text.size() + 100));
  for (const std::string& bytes : {good, longer_size}) {
    const std::string path = folder_.Write("again.zga", bytes);
    std::filesystem::last_write_time(path, an_hour_ago);
    // Each round opens and closes the archive, so from the second round on the members are opened
    // again.
    for (int round = 0; round < 3; ++round) {
      __KZZGA* archive = nullptr;
      ASSERT_EQ(KZOpenZGA(&archive, path.c_str()), 1);
      for (const auto& member : members) {
        SCOPED_TRACE(member.first + ", round " + std::to_string(round));
        // Read reports the current code for a member of size 0, so an old code would spoil the
        // "<error 0>" expected for the empty one.
        KZErrorSetCode(0);
        const std::string read = Read(archive, member.first.c_str());
        // Compared inside EXPECT_TRUE so that a mismatch prints the size and not 100,000 letters.
        EXPECT_TRUE(read == (member.second.empty() ? "<error 0>" : member.second)) << "size " << read.size();
      }
      KZCloseZGA(archive);
    }
  }

  const std::string path = folder_.Write("again.zga", good);
  std::filesystem::last_write_time(path, an_hour_ago);
  // Stays open while the file beneath it is replaced, and is closed by hand below because it is
  // not in the fixture's list.
  __KZZGA* old_file = nullptr;
  ASSERT_EQ(KZOpenZGA(&old_file, path.c_str()), 1);
  EXPECT_EQ(Read(old_file, "Fx/a.txt"), "first");
  const std::string rewritten = ZgaBuildArchive({ZgaFile("empty", ""), ZgaFile("one", "y"), ZgaFile("text", text),
                                                 ZgaDirectory("Fx", {ZgaFile("a.txt", "other")})});
  ASSERT_EQ(rewritten.size(), good.size());
  folder_.Write("again.zga", rewritten);
  std::filesystem::last_write_time(path, an_hour_ago + std::chrono::seconds(1));
  // New and old archive are read by turns, twice, under the same path and member name. Members
  // kept by name alone would get mixed up: "other" for the new file, "first" for the old.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(OpenAndReadMember(path), "other");
    EXPECT_EQ(Read(old_file, "Fx/a.txt"), "first");
    EXPECT_EQ(Read(old_file, "one"), "x");
  }
  KZCloseZGA(old_file);
  // Closing the old archive must not take away or change what is kept for the new file.
  EXPECT_EQ(OpenAndReadMember(path), "other");
}

// The members kept to be copied on their next open hold no more than their budget,
// however many are opened; while they fit, each is kept once.
TEST_F(Archive, KeptMembersStayWithinTheirBudget) {
  // Sixteen members of this size fill the budget exactly, so twenty are four too many.
  const uint32_t member_size = KZ_ZGA_INFLATED_MEMBERS_BUDGET / 16;
  constexpr int kMembers = 20;  // more than the budget holds
  std::vector<ZgaNode> nodes;
  // The letters run from 'a' to 't', one for each member, so a kept copy given out for the wrong
  // member is noticed.
  for (int i = 0; i < kMembers; ++i)
    nodes.push_back(ZgaFile("m" + std::to_string(i), std::string(member_size, 'a' + i)));
  ZgaWriteOptions fast;
  fast.compression_level = 1;
  const std::string path = folder_.Write("budget.zga", ZgaBuildArchive(nodes, fast));
  std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  __KZZGA* archive = nullptr;
  ASSERT_EQ(KZOpenZGA(&archive, path.c_str()), 1);
  // The count takes no archive, so it may already include members kept by earlier tests. The
  // checks on the first four members are therefore relative to it.
  const size_t held_before = KZ_zga_InflatedMemberBytes();
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(Read(archive, ("m" + std::to_string(i)).c_str()), std::string(member_size, 'a' + i));
      // In round 0 there may be one member more after each read, for example 2 after i = 1. In
      // round 1 all four are known already, so the ceiling stays at 4, and a second copy of any of
      // them would break it.
      const size_t kept = round == 0 ? i + 1 : 4;
      EXPECT_LE(KZ_zga_InflatedMemberBytes(), held_before + kept * member_size) << "kept once each";
    }
  }
  // The lower bound rules out that nothing was kept at all, a case the upper bounds above would
  // let pass.
  EXPECT_GE(KZ_zga_InflatedMemberBytes(), held_before + 4 * member_size);
  // Now the budget is exceeded. The sum is checked after each read, not just at the end, and the
  // contents must stay right whichever members are dropped.
  for (int i = 0; i < kMembers; ++i) {
    EXPECT_EQ(Read(archive, ("m" + std::to_string(i)).c_str()), std::string(member_size, 'a' + i));
    EXPECT_LE(KZ_zga_InflatedMemberBytes(), KZ_ZGA_INFLATED_MEMBERS_BUDGET);
  }
  KZCloseZGA(archive);
}

TEST_F(Archive, ChangingDirectories) {
  __KZZGA* plain = Open(ZgaBuildArchive(SampleTree()));
  ASSERT_EQ(KZSetDirectory(plain, "/Sub"), 1);
  EXPECT_EQ(Directory(plain), "/Sub/");
  EXPECT_EQ(KZFileExist(plain, "inner.txt"), 1);
  EXPECT_EQ(Read(plain, "Deep/d.txt"), "deep");
  EXPECT_EQ(Read(plain, "missing.txt"), "<error " + std::to_string(KZ_ERROR_ARCHIVE_OPEN) + ">");
  EXPECT_EQ(Directory(plain), "/Sub/");
  // Cleared because the failed read above has left its own code behind.
  KZErrorSetCode(0);
  EXPECT_EQ(KZSetDirectory(plain, ".."), 0) << "no \"..\" entry in this archive";
  EXPECT_EQ(KZErrorGetCode(), KZ_ERROR_FILE_OPEN);
  EXPECT_EQ(Directory(plain), "/Sub/");
  EXPECT_EQ(KZFileExist(plain, "inner.txt"), 1) << "a failed change keeps the listing";
  EXPECT_EQ(KZSetDirectory(plain, "Deep"), 1);
  EXPECT_EQ(Directory(plain), "/Sub/Deep/");
  // Only a leading '/' starts at the root; a leading '\' is an empty part of a relative walk.
  ASSERT_EQ(KZSetDirectory(plain, "/"), 1);
  ASSERT_EQ(KZSetDirectory(plain, "\\Sub"), 1);
  EXPECT_EQ(Directory(plain), "/Sub/");
  EXPECT_EQ(KZSetDirectory(plain, "\\Sub"), 0) << "no Sub inside Sub";
  EXPECT_EQ(Directory(plain), "/Sub/");
  ASSERT_EQ(KZSetDirectory(plain, "\\Deep"), 1);
  EXPECT_EQ(Directory(plain), "/Sub/Deep/");

  ZgaWriteOptions dots;
  dots.dot_entries = true;
  __KZZGA* dotted = Open(ZgaBuildArchive(SampleTree(), dots));
  // With ".." entries in the archive, two steps up from /Sub/Deep lead to the root, and the text
  // shrinks to "/" and does not gather the dots.
  ASSERT_EQ(KZSetDirectory(dotted, "/Sub/Deep"), 1);
  ASSERT_EQ(KZSetDirectory(dotted, "../.."), 1);
  EXPECT_EQ(Directory(dotted), "/");
  EXPECT_EQ(KZFileExist(dotted, "a.txt"), 1);
  // "." parts lead back to the same directory and leave no trace in the text: "./Sub/." becomes
  // "/Sub/".
  ASSERT_EQ(KZSetDirectory(dotted, "./Sub/."), 1);
  EXPECT_EQ(Directory(dotted), "/Sub/");
}

TEST_F(Archive, EightMemberSlots) {
  __KZZGA* archive = Open(ZgaBuildArchive(SampleTree()));
  std::vector<__KZFILEHANDLE*> open;
  // One member may be open several times, and each open takes a slot of its own.
  for (int i = 0; i < 8; ++i) {
    open.push_back(KZOpenFile(archive, "a.txt"));
    ASSERT_NE(open.back(), nullptr);
  }
  KZErrorSetCode(0);
  EXPECT_EQ(KZOpenFile(archive, "a.txt"), nullptr);
  EXPECT_EQ(KZErrorGetCode(), KZ_ERROR_NO_MEMBER_SLOT);
  // Closing one member frees its slot for another. The size 5 of "inner" shows that the slot
  // describes the new member and not "root a", which has 6 bytes.
  KZCloseFile(open[3]);
  open[3] = KZOpenFile(archive, "Sub/inner.txt");
  ASSERT_NE(open[3], nullptr);
  EXPECT_EQ(KZFileGetSize(open[3]), 5u);
  for (__KZFILEHANDLE* member : open) KZCloseFile(member);
}

TEST_F(Archive, MemberSeekAndRead) {
  __KZZGA* archive = Open(ZgaBuildArchive(SampleTree()));
  __KZFILEHANDLE* member = KZOpenFile(archive, "ten.bin");
  ASSERT_NE(member, nullptr);
  // The member has ten bytes, so this leads to position 6. The three seeks that follow aim at 11,
  // at -1 and from an unknown origin; each is refused and leaves the position at 6.
  EXPECT_EQ(KZFileSeek(member, -4, 2), 1);
  EXPECT_EQ(KZFileTell(member), 6u);
  EXPECT_EQ(KZFileSeek(member, 1, 2), 0);
  EXPECT_EQ(KZFileSeek(member, -7, 1), 0);
  EXPECT_EQ(KZFileSeek(member, 0, 3), 0);
  EXPECT_EQ(KZFileTell(member), 6u);
  char buffer[8];
  EXPECT_EQ(KZFileRead(member, buffer, 8), 4u);
  EXPECT_EQ(std::string(buffer, 4), "6789");
  EXPECT_EQ(KZFileRead(member, buffer, 8), 0u);
  EXPECT_EQ(KZFileWrite(member, "x", 1), 0u) << "members are read-only";
  // Position 10 is just behind the last byte and still allowed; the compatible form answers 0 for
  // success.
  EXPECT_EQ(KZFileSeekCompatible(member, 10, SEEK_SET), 0);
  KZCloseFile(member);
}

// Each refusal names the archive in the log, as a warning that a quiet log keeps.
TEST_F(Archive, RefusesFilesThatAreNotArchives) {
  // The files have from 0 to 304 bytes. One too short to hold the four bytes in front of the first
  // entry gets the same code as a longer one that starts wrongly.
  struct Case {
    std::string bytes;
    KZERRORCODE code;
  } cases[] = {{"ZGAX" + std::string(300, '\0'), KZ_ERROR_NOT_ZGA},
               {"ZG", KZ_ERROR_NOT_ZGA},
               {"", KZ_ERROR_NOT_ZGA},
               {"PK\x03\x04", KZ_ERROR_NOT_ZGA}};
  KZOutputSetDebug(0);
  for (const Case& c : cases) {
    std::string path = folder_.Write("bad.zga", c.bytes);
    // A marker that is never followed; it must still be there afterwards, because a refused open
    // does not write its output.
    __KZZGA* archive = reinterpret_cast<__KZZGA*>(0x1);
    KZErrorSetCode(0);
    // Made anew in each pass, so the text compared below holds the message of this case alone.
    LogCapture log;
    EXPECT_EQ(KZOpenZGA(&archive, path.c_str()), 0);
    EXPECT_EQ(KZErrorGetCode(), c.code);
    EXPECT_EQ(archive, reinterpret_cast<__KZZGA*>(0x1));
    EXPECT_EQ(log.Text(), "[+ZGA] Not an archive. (File name: \"" + path + "\")\n");
  }
  // A file that is not there gets another code and another message than one that is no archive.
  const std::string missing = folder_.path() + "/Misc/none.zga";
  __KZZGA* archive = nullptr;
  LogCapture log;
  EXPECT_EQ(KZOpenZGA(&archive, missing.c_str()), 0);
  EXPECT_EQ(KZErrorGetCode(), KZ_ERROR_ARCHIVE_OPEN);
  EXPECT_EQ(log.Text(), "[+ZGA] Cannot open archive. (File name: \"" + missing + "\")\n");
  // Undoes the setting made at the start of the test, so that later tests do not inherit the quiet
  // log.
  KZOutputSetDebug(1);
}

// Damaged archives: each is the sample with some bytes changed; the reader must end
// every walk, stay inside the file and fail with its error code.
TEST_F(Archive, BrokenArchives) {
  const std::string good = ZgaBuildArchive(SampleTree());
  // Offsets are looked up in the undamaged archive, because a walk through broken chains might not
  // end or might leave the buffer.
  auto field = [&good](const std::string& path, EntryField f) { return EntryOffset(good, path) + f; };
  // Ends up as the last entry of the root, whose next sibling is 0. The first case points that
  // field back to offset 4, which closes the chain into a ring.
  uint32_t last_root = 0;
  for (uint32_t offset = 4; offset != 0; offset = ReadU32(good, offset + kFieldNextSibling)) last_root = offset;
  // `expected` is what Read returns: the member's text where the damage must not matter, otherwise
  // the error as text.
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
    std::string open;  // the member to read
    std::string expected;
  };
  auto error = [](KZERRORCODE code) { return "<error " + std::to_string(code) + ">"; };
  // Some of the damage in numbers: ten.bin holds 10 bytes but its entry says 4. A name filled to
  // the last byte counts as KZ_FILE_NAME_SIZE - 1 letters. The first entry's fields run from
  // offset 4 to 276, so a file cut to 100 bytes has no complete entry left.
  std::vector<Case> cases = {
      {"sibling chain loops back", [&](std::string& b) { PutU32(b, last_root + kFieldNextSibling, 4); }, "zzz",
       error(KZ_ERROR_ARCHIVE_OPEN)},
      {"child chain loops to its parent",
       [&](std::string& b) { PutU32(b, field("Sub/Deep", kFieldFirstChild), EntryOffset(good, "Sub")); },
       "Sub/Deep/Sub/Deep/Sub/Deep/none", error(KZ_ERROR_ARCHIVE_OPEN)},
      {"sibling beyond the file", [&](std::string& b) { PutU32(b, field("A.TXT", kFieldNextSibling), 0x7FFFFFF0); },
       "t.png", error(KZ_ERROR_ARCHIVE_OPEN)},
      {"stored size beyond the file",
       [&](std::string& b) { PutU32(b, field("a.txt", kFieldStored), static_cast<uint32_t>(b.size())); }, "a.txt",
       error(KZ_ERROR_DECOMPRESS)},
      {"size no stream can inflate to",
       [&](std::string& b) { PutU32(b, field("a.txt", kFieldUncompressed), 0xFFFFFFF0); }, "a.txt",
       error(KZ_ERROR_DECOMPRESS)},
      {"size smaller than the data", [&](std::string& b) { PutU32(b, field("ten.bin", kFieldUncompressed), 4); },
       "ten.bin", error(KZ_ERROR_DECOMPRESS)},
      {"corrupt stream", [&](std::string& b) { b[field("a.txt", kFieldNextSibling) + 6] ^= 0x55; }, "a.txt",
       error(KZ_ERROR_DECOMPRESS)},
      {"name without terminator: the walk goes past it",
       [&](std::string& b) { memset(&b[field("a.txt", kFieldName)], 'n', KZ_FILE_NAME_SIZE); }, "Sub/inner.txt",
       "inner"},
      {"name without terminator: it ends at its field's last byte",
       [&](std::string& b) { memset(&b[field("a.txt", kFieldName)], 'n', KZ_FILE_NAME_SIZE); },
       std::string(KZ_FILE_NAME_SIZE - 1, 'n'), "root a"},
      {"cut in the middle of the root", [&](std::string& b) { b.resize(100); }, "a.txt", error(KZ_ERROR_ARCHIVE_OPEN)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case damages a fresh copy, so the changes do not add up.
    std::string bytes = good;
    c.damage(bytes);
    // Opening is expected to succeed even for these files; the damage comes to light when a member
    // is looked up or inflated.
    __KZZGA* archive = Open(bytes);
    // With a null archive, Read would look for the member on the disk.
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(Read(archive, c.open.c_str()), c.expected);
    EXPECT_EQ(Directory(archive), "/");
  }
}

// What zlib's own one-call inflate makes of a member's stored stream, given the size
// its entry records; "<fails>" when zlib refuses the stream.
std::string ZlibInflateMember(const std::string& archive, const std::string& path) {
  uint32_t entry = EntryOffset(archive, path);
  uint32_t stored = ReadU32(archive, entry + kFieldStored);
  // Goes into uncompress as the room available and comes back as the number of bytes written. An
  // entry that states 100 too many still gives the right text, since the string is cut to that
  // number afterwards.
  uLongf length = ReadU32(archive, entry + kFieldUncompressed);
  std::string out(length, '\0');
  const auto* stream = reinterpret_cast<const Bytef*>(archive.data() + entry + KZ_ZGA_ENTRY_SIZE);
  if (uncompress(reinterpret_cast<Bytef*>(out.data()), &length, stream, stored) != Z_OK) return "<fails>";
  out.resize(length);
  return out;
}

TEST_F(Archive, MembersReadAsZlibInflatesThem) {
  // The fixed seed gives the same noise in each run, so a failure can be repeated.
  std::mt19937 random(7);
  std::string noise(200000, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  std::string text;
  while (text.size() < 3'000'000) text += "member " + std::to_string(text.size() % 977) + " of the archive; ";
  // The members range from nothing at all, through noise that hardly shrinks, to a million equal
  // letters that shrink to very little.
  const std::vector<std::pair<std::string, std::string>> members = {
      {"empty", ""}, {"one", "x"}, {"text", text}, {"noise", noise}, {"runs", std::string(1 << 20, 'r')}};
  // Level 0 stores the data without compressing it, 1 is the fastest and 9 the strongest, so the
  // reader meets different kinds of deflate blocks.
  for (int level : {0, 1, 9}) {
    std::vector<ZgaNode> nodes;
    for (const auto& member : members) nodes.push_back(ZgaFile(member.first, member.second));
    ZgaWriteOptions options;
    options.compression_level = level;
    std::string good = ZgaBuildArchive(nodes, options);
    // Damage zlib tolerates and damage it refuses: both readers must agree on each.
    std::string longer_size = good, cut_stream = good, bad_checksum = good;
    uint32_t text_entry = EntryOffset(good, "text");
    PutU32(longer_size, text_entry + kFieldUncompressed, static_cast<uint32_t>(text.size() + 100));
    // A zlib stream ends with a four-byte checksum of the data. One byte less cuts into that
    // checksum, while the compressed data before it stays whole.
    PutU32(cut_stream, text_entry + kFieldStored, ReadU32(good, text_entry + kFieldStored) - 1);
    // Flips one bit in the last byte of the stream, which belongs to the checksum, so the data
    // inflates correctly and only the final comparison fails.
    bad_checksum[text_entry + KZ_ZGA_ENTRY_SIZE + ReadU32(good, text_entry + kFieldStored) - 1] ^= 1;
    // Only the entry or the stream of "text" is damaged; the other members must read as before
    // from each of the four archives.
    for (const std::string* bytes : {&good, &longer_size, &cut_stream, &bad_checksum}) {
      __KZZGA* archive = Open(*bytes);
      for (const auto& member : members) {
        SCOPED_TRACE("level " + std::to_string(level) + ", " + member.first);
        std::string expected = ZlibInflateMember(*bytes, member.first);
        KZErrorSetCode(0);
        std::string read = Read(archive, member.first.c_str());
        if (expected == "<fails>") {
          EXPECT_EQ(read, "<error " + std::to_string(KZ_ERROR_DECOMPRESS) + ">");
        } else if (expected.empty()) {
          EXPECT_EQ(read, "<error 0>") << "an empty member reads as size 0 without an error";
        } else {
          EXPECT_TRUE(read == expected) << "sizes " << read.size() << " and " << expected.size();
        }
      }
    }
    // Pins down what the reference itself answers. Without these lines the comparison above would
    // also pass if both readers failed on everything.
    EXPECT_EQ(ZlibInflateMember(good, "text"), text);
    EXPECT_EQ(ZlibInflateMember(longer_size, "text"), text);
    EXPECT_EQ(ZlibInflateMember(cut_stream, "text"), "<fails>");
    EXPECT_EQ(ZlibInflateMember(bad_checksum, "text"), "<fails>");
  }
}

TEST_F(Archive, DirectoryTextNeverOutgrowsItsField) {
  // Two levels make "/" + 100 + "/" + 100 + "/", 203 characters, and are accepted. The third would
  // bring the text to 304 and is refused, although the folder exists.
  std::string long_name(100, 'd');
  __KZZGA* archive = Open(ZgaBuildArchive(
      {ZgaDirectory(long_name, {ZgaDirectory(long_name, {ZgaDirectory(long_name, {ZgaFile("f", "deep")})})})}));
  std::string two_levels = "/" + long_name + "/" + long_name;
  ASSERT_EQ(KZSetDirectory(archive, two_levels.c_str()), 1);
  KZErrorSetCode(0);
  EXPECT_EQ(KZSetDirectory(archive, long_name.c_str()), 0);
  EXPECT_EQ(KZErrorGetCode(), KZ_ERROR_FILE_OPEN);
  // The refused change leaves the former text whole, with no part of the third name added.
  EXPECT_EQ(Directory(archive), two_levels + "/");
}

// Lets calls that return a pointer share one result type with those that return a number; null
// becomes 0 on the platforms the tests run on.
long long AsNumber(const void* pointer) { return static_cast<long long>(reinterpret_cast<uintptr_t>(pointer)); }

// Every argument the archive calls refuse: what they answer and the error code they
// leave (a null name or archive to close answers without one).
TEST_F(Archive, RefusedArgumentsAnswerAndSetTheirCode) {
  __KZZGA* archive = Open(ZgaBuildArchive(SampleTree()));
  // Longer than the name field of an entry, which spans the 256 bytes from offset 4 to 260.
  const std::string too_long(299, 'n');
  const std::string missing = folder_.path() + "/missing.zga";
  __KZZGA* untouched = nullptr;
  // A value set before each call. Finding it afterwards shows that the call left the code alone,
  // which a start value of 0 could not tell apart from a call that clears it.
  constexpr KZERRORCODE kUntouched = 0x7777u;
  struct Case {
    const char* name;
    std::function<long long()> call;
    long long result;
    KZERRORCODE code;
  };
  const Case cases[] = {
      {"KZCloseZGA(null)", [] { return KZCloseZGA(nullptr); }, 0, kUntouched},
      {"KZFileExist(archive, null)", [&] { return KZFileExist(archive, nullptr); }, 0, kUntouched},
      {"KZOpenFile(archive, null)", [&] { return AsNumber(KZOpenFile(archive, nullptr)); }, 0, kUntouched},
      {"KZOpenFile(archive, name past the field)", [&] { return AsNumber(KZOpenFile(archive, too_long.c_str())); }, 0,
       0x1000Cu},
      {"KZOpenFile(archive, missing member)", [&] { return AsNumber(KZOpenFile(archive, "none.txt")); }, 0, 0x1000Cu},
      {"KZ_zga_OpenFile(null archive)", [] { return AsNumber(KZ_zga_OpenFile(nullptr, "a.txt")); }, 0, 0x1000Fu},
      {"KZ_zga_SetDirectory(null archive)", [] { return KZ_zga_SetDirectory(nullptr, "Sub"); }, 0, 0x1000Fu},
      {"KZSetDirectory(archive, missing folder)", [&] { return KZSetDirectory(archive, "NoSuchFolder"); }, 0, 0x1000Eu},
      {"KZOpenZGA(missing file)", [&] { return KZOpenZGA(&untouched, missing.c_str()); }, 0, 0x1000Cu},
  };
  for (const Case& c : cases) {
    KZErrorSetCode(kUntouched);
    EXPECT_EQ(c.call(), c.result) << c.name;
    EXPECT_EQ(KZErrorGetCode(), c.code) << c.name;
  }
  // The open of the missing file was given this pointer by address and must not have stored
  // anything in it.
  EXPECT_EQ(untouched, nullptr);
  EXPECT_EQ(Directory(archive), "/");
}

}  // namespace
