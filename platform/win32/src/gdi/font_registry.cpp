// The face registry: face names to font files, from the process's private fonts and
// the fonts installed on the machine, with the substitutes for the names the system's
// texts use.
#include <dirent.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "bxfont.h"
#include "freetype_library.h"
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TABLES_H

namespace bxfont {
namespace {

// Where the installed fonts the fallbacks come from live (Debian's packages
// fonts-dejavu-core and fonts-nanum).
const char* const kInstalledFolders[] = {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype/nanum"};

const char16_t kLatinFace[] = u"dejavu sans";
const char16_t kMonoFace[] = u"dejavu sans mono";
const char16_t kKoreanFace[] = u"nanumgothic";
// Has the full-width forms (U+FF00 on) that NanumGothic lacks.
const char16_t kKoreanFullWidthFace[] = u"nanumgothiccoding";

struct Substitute {
  const char16_t* name;  // folded
  const char16_t* face;
};
const Substitute kSubstitutes[] = {
    {u"verdana", kLatinFace},        {u"tahoma", kLatinFace},       {u"arial", kLatinFace},
    {u"ms sans serif", kLatinFace},  {u"system", kLatinFace},       {u"lucida console", kMonoFace},
    {u"courier new", kMonoFace},     {u"gulim", kKoreanFace},       {u"dotum", kKoreanFace},
    {u"batang", kKoreanFace},        {u"\uad74\ub9bc", kKoreanFace}, {u"\ub3cb\uc6c0", kKoreanFace},
};

struct FaceFile {
  std::string path;
  long index = 0;
  int weight = FW_NORMAL;
  bool italic = false;
  bool is_private = false;
};

struct Registry {
  std::mutex lock;
  bool installed_scanned = false;
  std::multimap<std::u16string, FaceFile> faces;  // by folded family name
  std::map<std::string, int> private_files;       // host path -> references
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

std::u16string Fold(const std::u16string& name) {
  std::u16string folded = name;
  for (char16_t& c : folded)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  return folded;
}

std::u16string FromAscii(const char* text) {
  std::u16string wide;
  for (; text != nullptr && *text != 0; ++text) wide += static_cast<char16_t>(static_cast<unsigned char>(*text));
  return wide;
}

int WeightOf(FT_Face face) {
  auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 != nullptr && os2->usWeightClass >= 100 && os2->usWeightClass <= 1000) return os2->usWeightClass;
  return (face->style_flags & FT_STYLE_FLAG_BOLD) ? FW_BOLD : FW_NORMAL;
}

bool IsUnicodeName(const FT_SfntName& name) {
  return name.platform_id == TT_PLATFORM_APPLE_UNICODE ||
         (name.platform_id == TT_PLATFORM_MICROSOFT &&
          (name.encoding_id == TT_MS_ID_UNICODE_CS || name.encoding_id == TT_MS_ID_UCS_4));
}

// The family's names as the system knows them: every Unicode family record (in any
// language: a Korean font is asked for by its Korean name), and FreeType's name, which
// carries the family of fonts without such records.
std::vector<std::u16string> FamilyNamesOf(FT_Face face) {
  std::vector<std::u16string> names;
  auto add = [&names](std::u16string name) {
    name = Fold(name);
    if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  };
  for (FT_UInt i = 0, count = FT_Get_Sfnt_Name_Count(face); i < count; ++i) {
    FT_SfntName name;
    if (FT_Get_Sfnt_Name(face, i, &name) != 0 || !IsUnicodeName(name)) continue;
    if (name.name_id != TT_NAME_ID_FONT_FAMILY && name.name_id != TT_NAME_ID_TYPOGRAPHIC_FAMILY) continue;
    std::u16string text;
    for (FT_UInt j = 0; j + 1 < name.string_len; j += 2)
      text.push_back(static_cast<char16_t>(name.string[j] << 8 | name.string[j + 1]));
    add(text);
  }
  // FreeType spells the letters beyond ASCII as '?': such a name is no face name.
  if (face->family_name != nullptr && strchr(face->family_name, '?') == nullptr) add(FromAscii(face->family_name));
  return names;
}

// Every face the file holds, under each of its family names, with its style; empty
// when it is no font.
std::vector<std::pair<std::u16string, FaceFile>> ReadFaces(const std::string& path, bool is_private) {
  std::vector<std::pair<std::u16string, FaceFile>> found;
  std::lock_guard<std::mutex> guard(FreeTypeLock());
  long count = 1;
  for (long index = 0; index < count; ++index) {
    FT_Face face = nullptr;
    if (FT_New_Face(FreeTypeLibrary(), path.c_str(), index, &face) != 0) break;
    count = face->num_faces;
    if (FT_IS_SCALABLE(face)) {
      FaceFile file{path, index, WeightOf(face), (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0, is_private};
      for (std::u16string& family : FamilyNamesOf(face)) found.emplace_back(std::move(family), file);
    }
    FT_Done_Face(face);
  }
  return found;
}

void ScanInstalledLocked(Registry& registry) {
  if (registry.installed_scanned) return;
  registry.installed_scanned = true;
  for (const char* folder : kInstalledFolders) {
    DIR* directory = opendir(folder);
    if (directory == nullptr) continue;
    std::vector<std::string> files;
    while (struct dirent* entry = readdir(directory)) {
      std::string name = entry->d_name;
      if (name.size() > 4 && (name.compare(name.size() - 4, 4, ".ttf") == 0 || name.compare(name.size() - 4, 4, ".otf") == 0))
        files.push_back(std::string(folder) + "/" + name);
    }
    closedir(directory);
    std::sort(files.begin(), files.end());
    for (const std::string& file : files)
      for (auto& face : ReadFaces(file, false)) registry.faces.insert(std::move(face));
  }
}

bool HasNonAscii(const std::u16string& name) {
  return std::any_of(name.begin(), name.end(), [](char16_t c) { return c >= 0x80; });
}

std::u16string SubstituteOf(const std::u16string& folded) {
  for (const Substitute& substitute : kSubstitutes)
    if (folded == substitute.name) return substitute.face;
  return HasNonAscii(folded) ? kKoreanFace : kLatinFace;
}

// The file of the family with the slant asked for and the nearest weight (a tie goes
// to the one nearer the normal weight); private files before installed ones.
const FaceFile* PickStyle(Registry& registry, const std::u16string& family, int weight, bool italic) {
  const FaceFile* best = nullptr;
  long best_score = -1;
  auto range = registry.faces.equal_range(family);
  for (auto it = range.first; it != range.second; ++it) {
    const FaceFile& file = it->second;
    long score = (file.italic == italic ? 1L << 30 : 0) + (1000L - std::abs(file.weight - weight)) * 2048 +
                 (1000L - std::abs(file.weight - FW_NORMAL)) * 2 + (file.is_private ? 1 : 0);
    if (score > best_score) {
      best = &file;
      best_score = score;
    }
  }
  return best;
}

ResolvedFace ResolveLocked(Registry& registry, const std::u16string& face, int weight, bool italic) {
  ScanInstalledLocked(registry);
  if (weight <= 0) weight = FW_NORMAL;
  std::u16string family = Fold(face);
  if (registry.faces.count(family) == 0) family = SubstituteOf(family);
  const FaceFile* file = PickStyle(registry, family, weight, italic);
  if (file == nullptr) file = PickStyle(registry, kLatinFace, weight, italic);
  ResolvedFace resolved;
  if (file == nullptr) return resolved;
  resolved.path = file->path;
  resolved.index = file->index;
  resolved.embolden = weight >= FW_SEMIBOLD && file->weight < FW_SEMIBOLD;
  resolved.slant = italic && !file->italic;
  return resolved;
}

std::string HostPathOf(LPCWSTR file_name) {
  int size = WideCharToMultiByte(CP_ACP, 0, file_name, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return std::string();
  std::string ansi(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, 0, file_name, -1, ansi.data(), size, nullptr, nullptr);
  return BxHostPath(ansi.c_str());
}

}  // namespace

ResolvedFace ResolveFace(const std::u16string& face, int weight, bool italic) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  return ResolveLocked(registry, face, weight, italic);
}

std::vector<ResolvedFace> FallbackFaces(int weight) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  std::vector<ResolvedFace> faces;
  for (const char16_t* family : {kKoreanFace, kKoreanFullWidthFace, kLatinFace}) {
    ResolvedFace face = ResolveLocked(registry, family, weight, false);
    if (!face.path.empty()) faces.push_back(face);
  }
  return faces;
}

}  // namespace bxfont

using namespace bxfont;

int AddFontResourceExW(LPCWSTR file_name, DWORD, PVOID) {
  if (file_name == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string path = HostPathOf(file_name);
  auto faces = ReadFaces(path, true);
  if (faces.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
  }
  // A face is listed once per family name; the count is of faces.
  std::set<long> indices;
  for (const auto& face : faces) indices.insert(face.second.index);
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  if (registry.private_files[path]++ == 0)
    for (auto& face : faces) registry.faces.insert(std::move(face));
  return static_cast<int>(indices.size());
}

BOOL RemoveFontResourceExW(LPCWSTR file_name, DWORD, PVOID) {
  if (file_name == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string path = HostPathOf(file_name);
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  auto found = registry.private_files.find(path);
  if (found == registry.private_files.end()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  if (--found->second > 0) return TRUE;
  registry.private_files.erase(found);
  for (auto it = registry.faces.begin(); it != registry.faces.end();)
    it = (it->second.is_private && it->second.path == path) ? registry.faces.erase(it) : std::next(it);
  return TRUE;
}
