// The renamed fonts read back through FreeType: the new family in every Unicode record
// that names the font, the notices and the glyphs and other tables untouched, the
// checksums valid; the data kit's fonts keep no reserved name.
#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TABLES_H

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "fontrename.h"

namespace {

const char kNanum[] = "/usr/share/fonts/truetype/nanum/";
const char kDejaVu[] = "/usr/share/fonts/truetype/dejavu/";

// Gives an empty string when the file cannot be opened, which is why tests assert that the
// original is not empty before using it.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Bytes past the end count as zero, so a file whose size is no multiple of four can still be
// summed word by word.
uint32_t Word(const std::string& bytes, size_t at) {
  uint32_t word = 0;
  for (size_t i = 0; i < 4; ++i) word = word << 8 | (at + i < bytes.size() ? static_cast<uint8_t>(bytes[at + i]) : 0u);
  return word;
}

// A name record copied out of FreeType, so it stays valid on its own. `bytes` is filled for every
// platform and lets the tests look at records whose text is not decoded.
struct Name {
  FT_UShort platform, language, id;
  std::u16string text;  // Unicode records only
  std::string bytes;
};

// Opens a font from memory and owns the FreeType library and face for it. FreeType does not copy a
// memory font, so `bytes_` has to live as long as the face. Call Names and Table only when ok() is
// true, since they use the face without checking it.
class LoadedFont {
 public:
  explicit LoadedFont(const std::string& bytes) : bytes_(bytes) {
    FT_Init_FreeType(&library_);
    ok_ = FT_New_Memory_Face(library_, reinterpret_cast<const FT_Byte*>(bytes_.data()),
                             static_cast<FT_Long>(bytes_.size()), 0, &face_) == 0;
  }
  ~LoadedFont() {
    // The face goes before the library it belongs to, and only if it was opened.
    if (ok_) FT_Done_Face(face_);
    FT_Done_FreeType(library_);
  }
  bool ok() const { return ok_; }
  FT_Face face() const { return face_; }

  std::vector<Name> Names() const {
    std::vector<Name> names;
    for (FT_UInt i = 0; i < FT_Get_Sfnt_Name_Count(face_); ++i) {
      FT_SfntName name;
      FT_Get_Sfnt_Name(face_, i, &name);
      Name entry{name.platform_id,
                 name.language_id,
                 name.name_id,
                 {},
                 std::string(reinterpret_cast<const char*>(name.string), name.string_len)};
      // Microsoft and Apple Unicode records hold big-endian UTF-16, joined here from pairs of
      // bytes. For other platforms `text` stays empty.
      if (name.platform_id == TT_PLATFORM_MICROSOFT || name.platform_id == TT_PLATFORM_APPLE_UNICODE)
        for (FT_UInt j = 0; j + 1 < name.string_len; j += 2)
          entry.text.push_back(static_cast<char16_t>(name.string[j] << 8 | name.string[j + 1]));
      names.push_back(entry);
    }
    return names;
  }

  std::string Table(const char* tag) const {
    FT_ULong tag_value = FT_MAKE_TAG(tag[0], tag[1], tag[2], tag[3]), length = 0;
    // A length of zero makes FreeType report the table's size without copying anything; the second
    // call then fills a buffer of that size. A missing table gives an empty string.
    if (FT_Load_Sfnt_Table(face_, tag_value, 0, nullptr, &length) != 0) return std::string();
    std::string table(length, '\0');
    FT_Load_Sfnt_Table(face_, tag_value, 0, reinterpret_cast<FT_Byte*>(table.data()), &length);
    return table;
  }

 private:
  std::string bytes_;
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  bool ok_ = false;
};

// Every table's recorded checksum matches its bytes, and the file sums to the magic.
void ExpectValidChecksums(const std::string& font) {
  // The number of tables is the 16-bit value at byte 4, which is the upper half of the word read
  // there.
  const size_t count = static_cast<size_t>(Word(font, 4) >> 16);
  for (size_t i = 0; i < count; ++i) {
    const size_t record = 12 + 16 * i;
    const uint32_t tag = Word(font, record), offset = Word(font, record + 8), length = Word(font, record + 12);
    uint32_t sum = 0;
    for (uint32_t at = 0; at < length; at += 4) {
      uint32_t word = Word(font, offset + at);
      // With a length of 5, one byte is left at position 4: the shift is 24 and the mask
      // 0xFF000000, so only that byte counts.
      if (length - at < 4) word &= 0xFFFFFFFFu << (8 * (4 - (length - at)));  // past the end counts as 0
      sum += word;
    }
    // The table's checksum was taken while the adjustment was zero, so the word at byte 8 is
    // subtracted again; unsigned wrapping makes this exact.
    if (tag == 0x68656164u) sum -= Word(font, offset + 8);  // head: without its adjustment
    EXPECT_EQ(Word(font, record + 4), sum) << "table " << i;
    EXPECT_EQ(offset % 4, 0u);
  }
  // The total over the whole file includes the adjustment, which exists to bring it to this
  // constant.
  uint32_t total = 0;
  for (size_t at = 0; at < font.size(); at += 4) total += Word(font, at);
  EXPECT_EQ(total, 0xB1B0AFBAu);
}

TEST(FontRename, TheKoreanFamilyReplacesEveryUnicodeFamilyRecord) {
  // The new family mixes Latin and Hangul on purpose, so that ASCII and other characters are both
  // followed through the renaming.
  const std::string original = ReadFile(std::string(kNanum) + "NanumSquareR.ttf");
  ASSERT_FALSE(original.empty()) << "fonts-nanum is installed by scripts/install-deps.sh";
  const std::u16string family = u"Blue\ubbf8\uc18c";  // "Blue미소"
  const std::string renamed = RenameFontFamily(original, family);

  LoadedFont before(original), after(renamed);
  ASSERT_TRUE(after.ok());
  EXPECT_EQ(after.face()->num_glyphs, before.face()->num_glyphs);
  EXPECT_STREQ(after.face()->family_name, "Blue??");  // FreeType's ASCII form of the Windows name
  EXPECT_STREQ(after.face()->style_name, "Regular");
  // Only the name table and the head adjustment should differ, so glyphs, character map, metrics
  // and style data are compared byte for byte.
  for (const char* tag : {"glyf", "cmap", "hmtx", "OS/2", "post"})
    EXPECT_EQ(after.Table(tag), before.Table(tag)) << tag;

  int family_records = 0;
  for (const Name& name : after.Names()) {
    // The font's style is Regular, so the full name, ID 4, is the bare family and can be compared
    // together with IDs 1 and 16.
    const bool family_name = name.id == 1 || name.id == 4 || name.id == 16;
    if (!family_name) continue;
    EXPECT_EQ(name.platform, TT_PLATFORM_MICROSOFT) << "no Macintosh family records are left";
    EXPECT_EQ(name.text, family) << "name " << name.id << " language " << name.language;
    ++family_records;
  }
  // English and Korean records of names 1, 4 and 16.
  EXPECT_EQ(family_records, 6);
  // The other Windows names stay: the style and the version.
  auto other_names = [](const LoadedFont& font) {
    int count = 0;
    for (const Name& name : font.Names())
      count += name.platform == TT_PLATFORM_MICROSOFT && (name.id == 2 || name.id == 5) ? 1 : 0;
    return count;
  };
  // Counted in both fonts rather than against a fixed number, so the test holds however many
  // languages the original has for these names.
  const int kept = other_names(after), kept_before = other_names(before);
  EXPECT_EQ(kept, kept_before);
  ExpectValidChecksums(renamed);
}

// Whether a record spells the Nanum fonts' reserved name: in Latin letters, in Hangul
// (UTF-16) or in Hangul as the Macintosh Korean records write it (EUC-KR).
bool CarriesReservedName(const Name& name) {
  // Both forms are needed. In a UTF-16 record the letters are separated by zero bytes, so the
  // search in `bytes` would miss them, while records of other platforms have no decoded text.
  return name.text.find(u"Nanum") != std::u16string::npos || name.text.find(u"\ub098\ub214") != std::u16string::npos ||
         name.bytes.find("Nanum") != std::string::npos || name.bytes.find("\xB3\xAA\xB4\xAE") != std::string::npos;
}

bool IsNotice(const Name& name) { return name.id == 0 || name.id == 7; }

// Checks each record left in the renamed font: notices are set aside to be compared with the
// original's, and the rest must be free of the reserved name on every platform.
TEST(FontRename, EveryRecordThatNamesTheFontIsRenamedAndTheNoticesStay) {
  for (const char* source : {"NanumGothic.ttf", "NanumSquareR.ttf"}) {
    SCOPED_TRACE(source);
    const std::string original = ReadFile(std::string(kNanum) + source);
    ASSERT_FALSE(original.empty()) << "fonts-nanum is installed by scripts/install-deps.sh";
    const std::string renamed = RenameFontFamily(original, u"Blue\ubbf8\uc18c");
    LoadedFont before(original), after(renamed);
    ASSERT_TRUE(after.ok());
    // Raw bytes in the order of the records, so the comparison also covers notices in Macintosh
    // encodings and would show one that is lost, changed or moved.
    std::vector<std::string> notices_before, notices_after;
    for (const Name& name : before.Names())
      if (IsNotice(name)) notices_before.push_back(name.bytes);
    for (const Name& name : after.Names()) {
      if (IsNotice(name)) {
        notices_after.push_back(name.bytes);
        continue;
      }
      EXPECT_FALSE(CarriesReservedName(name)) << "name " << name.id << " language " << name.language;
      // The exact texts below are expected of the Windows records only; the check for the reserved
      // name above has already covered the others.
      if (name.platform != TT_PLATFORM_MICROSOFT) continue;
      if (name.id == 3 || name.id == 4) EXPECT_EQ(name.text, u"Blue\ubbf8\uc18c") << name.id;
      if (name.id == 6) EXPECT_EQ(name.text, u"BlueuBBF8uC18C");
      if (name.id == 20) ADD_FAILURE() << "the CID font name is left";
    }
    EXPECT_EQ(notices_after, notices_before);
    // Two empty lists would be equal as well, so the comparison above needs this to mean
    // something.
    EXPECT_FALSE(notices_after.empty());
    EXPECT_STREQ(FT_Get_Postscript_Name(after.face()), "BlueuBBF8uC18C");
  }
}

// The game's private fonts as the data kit wrote them beside the test program: not
// one name record but the notices carries the reserved name.
TEST(FontRename, NoKitFontCarriesTheReservedName) {
  // On Linux this link leads to the running test program, so the folder is found whatever the
  // working directory is.
  const std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "Font";
  int fonts = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".ttf") continue;
    SCOPED_TRACE(entry.path().string());
    LoadedFont font(ReadFile(entry.path().string()));
    ASSERT_TRUE(font.ok());
    int records = 0;
    for (const Name& name : font.Names()) {
      ++records;
      if (!IsNotice(name))
        EXPECT_FALSE(CarriesReservedName(name)) << "name " << name.id << " language " << name.language;
    }
    // Without a minimum, a font with hardly any names would pass the loop above without being
    // tested.
    EXPECT_GT(records, 10);
    ++fonts;
  }
  // The exact number fails the test when the folder lacks a font, and also when one is added
  // without a change here.
  EXPECT_EQ(fonts, 4);
}

TEST(FontRename, TheFullNameKeepsAStyleOtherThanRegular) {
  // The space in the family shows the difference between the names: it stays in the full name
  // "Mono Kit Bold" and drops out of the PostScript name "MonoKit-Bold".
  const std::string renamed = RenameFontFamily(ReadFile(std::string(kDejaVu) + "DejaVuSans-Bold.ttf"), u"Mono Kit");
  LoadedFont after(renamed);
  ASSERT_TRUE(after.ok());
  EXPECT_STREQ(after.face()->family_name, "Mono Kit");
  // The expectations stand inside a loop, so this flag proves that a Windows full name was there
  // to be compared.
  bool full_name_seen = false;
  for (const Name& name : after.Names()) {
    if (name.platform != TT_PLATFORM_MICROSOFT) continue;
    if (name.id == 1) {
      EXPECT_EQ(name.text, u"Mono Kit");
    }
    if (name.id == 4) {
      EXPECT_EQ(name.text, u"Mono Kit Bold");
      full_name_seen = true;
    }
    if (name.id == 6) EXPECT_EQ(name.text, u"MonoKit-Bold");
  }
  EXPECT_TRUE(full_name_seen);
  ExpectValidChecksums(renamed);
}

TEST(FontRename, FilesThatAreNoSingleFontAreRefused) {
  const std::string font = ReadFile(std::string(kDejaVu) + "DejaVuSans.ttf");
  std::string collection = font;
  // Replaces the version at the start with the tag of a collection and leaves the rest a valid
  // font, so the refusal comes from the tag alone.
  collection.replace(0, 4, "ttcf");
  std::string cut = font.substr(0, 200);  // the directory points past the end
  // The four inputs fail at different points: an unknown version, the collection tag, data that
  // ends too early, and no bytes even for the version.
  for (const std::string& bytes : {std::string("not a font"), collection, cut, std::string()})
    EXPECT_THROW(RenameFontFamily(bytes, u"X"), std::runtime_error);
  // The font is good here, so the exception can only come from the empty family.
  EXPECT_THROW(RenameFontFamily(font, u""), std::runtime_error);
}

TEST(FontRename, Utf8ArgumentsBecomeUtf16) {
  EXPECT_EQ(Utf16FromUtf8("Blue\xEB\xAF\xB8\xEC\x86\x8C"), u"Blue\ubbf8\uc18c");
  // A four-byte sequence becomes two UTF-16 units, a surrogate pair.
  EXPECT_EQ(Utf16FromUtf8("\xF0\x9F\x98\x80"), u"\U0001F600");
  // The first byte announces three bytes but only two are there; in the next case a continuation
  // byte stands where a sequence should start.
  EXPECT_THROW(Utf16FromUtf8("\xEB\xAF"), std::runtime_error);
  EXPECT_THROW(Utf16FromUtf8("\x80"), std::runtime_error);
}

}  // namespace
