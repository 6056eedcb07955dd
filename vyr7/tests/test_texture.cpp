// Textures: creation from image data, loading and sharing by name, empty, render-
// target and cube textures, locks, device events and resets, off-screen targets.
#include <d3dx9tex.h>

#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "d3dximage.h"
#include "render_fixture.h"
#include "vyrtexturecacheinternal.h"

namespace {

// The colour key. D3DX makes texels of exactly this colour, alpha included, transparent black, so
// the 0xff alpha has to be there to match opaque pixels. Key 0 switches keying off.
constexpr D3DCOLOR kKey = 0xffff00ffu;

class Textures : public RenderTest {
 protected:
  // Loads by name through the sharing call, so two loads of one name return one object with two
  // references, and each result needs its own close. A failed load is reported and comes back as
  // null; EXPECT is used because ASSERT cannot leave a function that returns a value.
  static VYRITEXTURE* Load(__KZZGA* archive, const char* name, D3DCOLOR key = 0) {
    void* texture = nullptr;
    EXPECT_EQ(VYRLoadTextureEx(&texture, archive, name, key), 1) << name;
    return static_cast<VYRITEXTURE*>(texture);
  }

  // Six equal images make the DDS file a cube map, one 8 by 8 green picture per face.
  static std::string Cube() {
    return imagegen::WriteDds(std::vector<imagegen::Pixels>(6, imagegen::Pixels(8, 8, 0xff00ff00u)));
  }
};

TEST_F(Textures, CreationFromDataTakesTheRoundedSize) {
  const std::string png =
      imagegen::WritePng(imagegen::WithKey(imagegen::Gradient(100, 60, false), kKey, 9), {imagegen::PngColour::kRgb});
  void* object = nullptr;
  ASSERT_EQ(VYRCreateTexture(&object, png.data(), static_cast<DWORD>(png.size()), kKey, "ui\\panel.png"), 1);
  auto* texture = static_cast<VYRITEXTURE*>(object);
  EXPECT_STREQ(texture->header.desc, "VYRITEXTURE");
  EXPECT_EQ(texture->header.subset, VYRSUBSET_TEXTURE);
  EXPECT_EQ(texture->header.reference, 1);
  EXPECT_EQ(texture->fields.kind, VYR_TEXTURE_KIND_MANAGED);
  // Sides are rounded up to powers of two, 100 to 128 and 60 to 64. The full chain from 128 down
  // to 1 then has 8 levels. The PNG holds no alpha, yet the format does, which the colour key
  // needs for its transparent texels.
  EXPECT_EQ(VYRTextureGetWidth(texture), 128u);
  EXPECT_EQ(VYRTextureGetHeight(texture), 64u);
  EXPECT_EQ(VYRTextureGetColorFormat(texture), static_cast<DWORD>(D3DFMT_A8R8G8B8));
  EXPECT_EQ(VYRTextureGetSubColor(texture), kKey);
  EXPECT_EQ(texture->fields.level_count, 8u);
  EXPECT_STREQ(VYRTextureGetDesc(texture), "ui\\panel.png");
  EXPECT_NE(VYRTextureGetPtr(texture), nullptr);
  EXPECT_EQ(LogCount("[+TEXTURE] Create. (Size: " + std::to_string(png.size()) + ", Sub Color: FFFF00FF).\n"), 1);
  KZInterfaceClose(texture);
  EXPECT_EQ(Registered(VYRSUBSET_TEXTURE), 0);

  EXPECT_EQ(VYRTextureGetWidth(nullptr), 0u);
  EXPECT_EQ(VYRTextureGetPtr(nullptr), nullptr);
  EXPECT_EQ(VYRTextureGetDesc(nullptr), nullptr);
}

// Broken image data fails with the log line and a null out.
TEST_F(Textures, BrokenImagesTable) {
  const std::string png = imagegen::WritePng(imagegen::Gradient(16, 16, true));
  std::string zero_width = imagegen::WriteBmp(imagegen::Gradient(16, 16, false));
  // Byte 18 of a BMP file starts its 4-byte width.
  std::memset(&zero_width[18], 0, 4);
  std::string lying_dds = imagegen::WriteDds({imagegen::Gradient(16, 16, true)}, {imagegen::DdsFormat::kA8R8G8B8, 2});
  // Byte 28 of a DDS file is the low byte of its level count.
  lying_dds[28] = 9;  // more levels than the file holds
  struct Case {
    const char* name;
    std::string data;
  };
  const Case cases[] = {
      {"truncated", png.substr(0, png.size() / 2)},
      {"zero width", zero_width},
      {"lying header", lying_dds},
      {"no picture", "hello"},
  };
  for (const Case& c : cases) {
    // Starting from a value that is not null shows that the call itself clears the pointer when it
    // fails.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(VYRCreateTexture(&out, c.data.data(), static_cast<DWORD>(c.data.size()), 0, "broken"), 0) << c.name;
    EXPECT_EQ(out, nullptr) << c.name;
  }
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(VYRCreateTexture(&out, png.data(), 0, 0, nullptr), 0);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(VYRCreateTexture(nullptr, png.data(), static_cast<DWORD>(png.size()), 0, nullptr), 0);
  // Four table cases, the zero size and the null out each log one line.
  EXPECT_EQ(LogCount("[+TEXTURE] Cannot create texture.\n"), 6);
  EXPECT_EQ(Registered(VYRSUBSET_TEXTURE), 0);
}

// Each load looks its picture up among the kept ones once, the trace of a picture kept
// before included.
TEST_F(Textures, APictureLoadedAgainIsNotDecodedAgainButIsItsOwnTexture) {
  __KZZGA* archive =
      Archive({ZgaDirectory("ui", {ZgaFile("b.png", imagegen::WritePng(imagegen::Gradient(6, 5, true)))})});
  void* first = nullptr;
  void* second = nullptr;
  // The counter is not reset for the test, so only its growth from here is compared.
  const size_t lookups = vyr::PictureLookups();
  ASSERT_EQ(VYRLoadTexture(&first, archive, "ui\\b.png", 0), 1);
  EXPECT_EQ(vyr::PictureLookups(), lookups + 1);
  ASSERT_EQ(VYRLoadTexture(&second, archive, "ui\\b.png", 0), 1);
  EXPECT_EQ(vyr::PictureLookups(), lookups + 2);
  // The textures differ although the picture is shared: what gains a reference in the log below is
  // the decoded picture, not the first texture object.
  EXPECT_NE(first, second);
  EXPECT_EQ(LogCount("[+TEXTURE] File loaded. (File name: \"ui\\b.png\")\n"), 2);
  EXPECT_EQ(LogCount("[+TEXTURE] Add reference. (File name: \"ui\\b.png\")\n"), 1);
  KZInterfaceClose(first);
  KZInterfaceClose(second);
}

// The trace of two textures made of the same bytes: a file loaded again tells that its
// picture is shared; the same bytes handed over from memory twice load no file and tell
// nothing of one.
TEST_F(Textures, TwoCreationsOfTheSameBytesTraceTable) {
  const std::string png = imagegen::WritePng(imagegen::Gradient(7, 3, true));
  __KZZGA* archive = Archive({ZgaDirectory("ui", {ZgaFile("t.png", png)})});
  const std::string created = "[+TEXTURE] Create. (Size: " + std::to_string(png.size()) + ", Sub Color: 00000000).";
  const std::string loaded = "[+TEXTURE] File loaded. (File name: \"ui\\t.png\")";
  struct Case {
    const char* name;
    std::function<int(void**)> make;
    std::vector<std::string> trace;
  };
  const Case cases[] = {
      {"loaded by name",
       [archive](void** out) { return VYRLoadTexture(out, archive, "ui\\t.png", 0); },
       {loaded, created, loaded, "[+TEXTURE] Add reference. (File name: \"ui\\t.png\")", created}},
      {"from memory",
       [&png](void** out) { return VYRCreateTexture(out, png.data(), static_cast<DWORD>(png.size()), 0, "ui\\t.png"); },
       {created, created}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both cases use the same bytes. Without this the memory case would find the picture kept by
    // the file case, and the order of the table would matter.
    vyr::ForgetDecodedPictures();
    // The log keeps growing through the test, so each case reads only what was written after this
    // position.
    const size_t start = log_.Text().size();
    void* made[2] = {};
    for (void*& texture : made) ASSERT_EQ(c.make(&texture), 1);
    std::istringstream lines(log_.Text().substr(start));
    std::vector<std::string> trace;
    // Lines without the tag are skipped and anything before the tag is cut off. getline drops the
    // line end, which is why the expected texts have none.
    for (std::string line; std::getline(lines, line);)
      if (const size_t at = line.find("[+TEXTURE]"); at != std::string::npos) trace.push_back(line.substr(at));
    EXPECT_EQ(trace, c.trace);
    for (void* texture : made) KZInterfaceClose(texture);
  }
}

TEST_F(Textures, LoadingFromArchiveAndDisk) {
  __KZZGA* archive =
      Archive({ZgaDirectory("ui", {ZgaFile("a.png", imagegen::WritePng(imagegen::Gradient(8, 4, true)))})});
  VYRITEXTURE* texture = Load(archive, "ui\\a.png");
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(VYRTextureGetWidth(texture), 8u);
  EXPECT_EQ(LogCount("[+TEXTURE] File loaded. (File name: \"ui\\a.png\")\n"), 1);
  KZInterfaceClose(texture);

  const std::string path = folder_ + "/disk.tga";
  const std::string tga = imagegen::WriteTga(imagegen::Gradient(5, 3, true));
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before it is loaded.
  std::ofstream(path, std::ios::binary).write(tga.data(), static_cast<std::streamsize>(tga.size()));
  void* object = nullptr;
  // With a null archive the name is a path on disk. The 5 by 3 picture is rounded up to 8 by 4.
  ASSERT_EQ(VYRLoadTexture(&object, nullptr, path.c_str(), 0), 1);
  EXPECT_EQ(VYRTextureGetWidth(object), 8u);
  EXPECT_EQ(VYRTextureGetHeight(object), 4u);
  KZInterfaceClose(object);

  object = reinterpret_cast<void*>(1);
  EXPECT_EQ(VYRLoadTexture(&object, archive, "ui\\missing.png", 0), 0);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(LogCount("[+TEXTURE] File loading fail (File name: \"ui\\missing.png\").\n"), 1);
  object = reinterpret_cast<void*>(1);
  // Two failures with different effects: a missing file sets out to null, a null name returns
  // before out is touched. A caller cannot rely on out after the second.
  EXPECT_EQ(VYRLoadTexture(&object, archive, nullptr, 0), 0);
  EXPECT_EQ(object, reinterpret_cast<void*>(1)) << "a null name leaves out alone";
  EXPECT_EQ(LogCount("[+TEXTURE] File processing error.\n"), 1);
}

// Every level's texels of a texture, as its locks give them.
std::vector<std::vector<BYTE>> Texels(IDirect3DBaseTexture9* base) {
  // The cast holds for plain textures only; a cube texture must not be passed in.
  auto* texture = static_cast<IDirect3DTexture9*>(base);
  std::vector<std::vector<BYTE>> levels;
  for (UINT level = 0; level < texture->GetLevelCount(); ++level) {
    D3DSURFACE_DESC description{};
    D3DLOCKED_RECT locked{};
    texture->GetLevelDesc(level, &description);
    // A level that cannot be locked gives an empty result, never a partial list that might compare
    // equal to another partial one.
    if (FAILED(texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY))) return {};
    const auto* bits = static_cast<const BYTE*>(locked.pBits);
    // Pitch times height counts one row of bytes per line of texels, which fits the uncompressed
    // formats used here.
    levels.emplace_back(bits, bits + static_cast<size_t>(locked.Pitch) * description.Height);
    texture->UnlockRect(level);
  }
  return levels;
}

// The texels D3DX makes of the file with the engine's filter, decoded afresh.
std::vector<std::vector<BYTE>> FreshTexels(const std::string& file, D3DCOLOR key) {
  // This decode goes straight to D3DX and past the engine's kept pictures, so it is an independent
  // answer to compare with. The filter has to be the engine's own, since it shapes the resized
  // picture and the smaller levels.
  IDirect3DTexture9* fresh = nullptr;
  EXPECT_EQ(D3DXCreateTextureFromFileInMemoryEx(vyr::Device()->device, file.data(), static_cast<UINT>(file.size()),
                                                D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
                                                D3DPOOL_MANAGED, VYRGetDeviceState(VYR_DEVICE_STATE_TEXTURE_FILTER),
                                                D3DX_DEFAULT, key, nullptr, nullptr, &fresh),
            D3D_OK);
  if (fresh == nullptr) return {};
  std::vector<std::vector<BYTE>> texels = Texels(fresh);
  fresh->Release();
  return texels;
}

// A picture made again is decoded once: the textures made of it share it until one is
// written, which then gets its own; each shows the texels a fresh decode gives, and the
// same bytes with another colour key are another picture.
TEST_F(Textures, PicturesMadeAgainMatchAFreshDecodeTable) {
  const std::string keyed_png =
      imagegen::WritePng(imagegen::WithKey(imagegen::Gradient(100, 60, false), kKey, 9), {imagegen::PngColour::kRgb});
  struct Case {
    const char* name;
    std::string file;
    D3DCOLOR key;
  };
  // The first two cases are the same file with and without the key. If the key were no part of a
  // picture's identity, the second would be given the keyed texels of the first.
  const Case cases[] = {
      {"keyed png", keyed_png, kKey},
      {"the same png unkeyed", keyed_png, 0},
      {"jpeg", imagegen::WriteJpeg(imagegen::Artwork(33, 17, 4)), 0},
      {"tga with alpha", imagegen::WriteTga(imagegen::Gradient(5, 3, true)), 0},
  };
  for (const Case& c : cases) {
    const std::vector<std::vector<BYTE>> fresh = FreshTexels(c.file, c.key);
    ASSERT_FALSE(fresh.empty()) << c.name;
    // Three textures are made before any writing and the fourth after it, so the last one tells
    // whether the kept picture itself was spoilt.
    void* made[4] = {};
    for (int i = 0; i < 3; ++i)
      ASSERT_EQ(VYRCreateTexture(&made[i], c.file.data(), static_cast<DWORD>(c.file.size()), c.key, c.name), 1);
    // Equal Direct3D pointers prove the sharing; equal texels alone would also fit two separate
    // decodes.
    EXPECT_EQ(VYRTextureGetPtr(made[0]), VYRTextureGetPtr(made[1])) << c.name;
    EXPECT_EQ(Texels(VYRTextureGetPtr(made[0])), fresh) << c.name;
    EXPECT_EQ(Texels(VYRTextureGetPtr(made[1])), fresh) << c.name;
    // Texels written into one texture stay in it, the first one made of the file
    // included.
    const auto scribble = [](void* texture) {
      DWORD pitch = 0;
      // The lock is the moment a sharing texture gets a Direct3D texture of its own, so the
      // pointer from VYRTextureGetPtr may change here and one read earlier must not be relied on.
      // One row of level 0 is then overwritten.
      auto* bits = static_cast<BYTE*>(VYRTextureLock(texture, 0, &pitch));
      ASSERT_NE(bits, nullptr);
      std::memset(bits, 0x5a, pitch);
      VYRTextureUnlock(texture, 0);
    };
    scribble(made[1]);
    EXPECT_NE(VYRTextureGetPtr(made[1]), VYRTextureGetPtr(made[0])) << c.name;
    EXPECT_NE(Texels(VYRTextureGetPtr(made[1])), fresh) << c.name;
    EXPECT_EQ(Texels(VYRTextureGetPtr(made[0])), fresh) << c.name;
    // The first texture made is written too. If it owned the shared texels, the write would show
    // through in made[2] and in made[3], which is created afterwards from the kept picture.
    scribble(made[0]);
    EXPECT_EQ(Texels(VYRTextureGetPtr(made[2])), fresh) << c.name;
    ASSERT_EQ(VYRCreateTexture(&made[3], c.file.data(), static_cast<DWORD>(c.file.size()), c.key, c.name), 1);
    EXPECT_EQ(Texels(VYRTextureGetPtr(made[3])), fresh) << c.name;
    for (void* texture : made) KZInterfaceClose(texture);
  }
  EXPECT_EQ(Registered(VYRSUBSET_TEXTURE), 0);
}

// Pictures are kept up to a budget (three large ones exceed it): beyond it the least
// recently used goes, and comes back decoded again when it is asked for. The same file
// with three colour keys makes three pictures. Textures that shared a picture the
// budget let go still get their own when one of them is written.
TEST_F(Textures, KeptPicturesStayWithinTheirBudget) {
  const std::string file = imagegen::WritePng(imagegen::Checker(2048, 2048, 16, 0xff203040u, 0xffc0b0a0u));
  const auto make = [&file](D3DCOLOR key) {
    void* texture = nullptr;
    EXPECT_EQ(VYRCreateTexture(&texture, file.data(), static_cast<DWORD>(file.size()), key, nullptr), 1);
    return texture;
  };
  // Both use key 0 and so share one picture; they outlive its stay among the kept ones.
  void* first = make(0);
  void* sharing = make(0);
  // This is the size of one picture only while no other is kept. Level 0 alone takes 2048 * 2048 *
  // 4 bytes, 16 MiB, and the smaller levels come on top.
  const size_t one = vyr::DecodedPictureBytes();
  EXPECT_GT(one, 2048u * 2048u * 4u);
  // Room is for two. The first key joins picture 0, the second pushes picture 0 out as the least
  // recently used, and key 0 is then decoded anew and pushes out the first key's picture. The
  // second key's picture and the new picture 0 remain.
  for (D3DCOLOR key : {0xff203040u, 0xffc0b0a0u, 0u}) KZInterfaceClose(make(key));
  EXPECT_EQ(vyr::DecodedPictureBytes(), 2 * one) << "two of the three fit";
  // This texture shares the newly decoded picture, while first and sharing still hold the old one
  // the budget let go.
  void* again = make(0);
  EXPECT_EQ(vyr::DecodedPictureBytes(), 2 * one);
  DWORD pitch = 0;
  // Writing to sharing must give it a copy even though its picture is no longer kept; otherwise
  // the change would appear in first as well.
  auto* bits = static_cast<BYTE*>(VYRTextureLock(sharing, 0, &pitch));
  ASSERT_NE(bits, nullptr);
  std::memset(bits, 0x5a, pitch);
  VYRTextureUnlock(sharing, 0);
  EXPECT_EQ(Texels(VYRTextureGetPtr(again)), Texels(VYRTextureGetPtr(first)));
  EXPECT_NE(Texels(VYRTextureGetPtr(sharing)), Texels(VYRTextureGetPtr(first)));
  KZInterfaceClose(sharing);
  KZInterfaceClose(again);
  KZInterfaceClose(first);
}

// Whether the decoding thread holds a picture of these bytes (taking it).
bool HandedOver(const std::string& file) {
  // The decoding runs on another thread, so its end is awaited first; without that the answer
  // would depend on timing.
  d3dximage::FinishDecodingAhead();
  d3dximage::Result result;
  d3dximage::SourceImage image;
  // Taking removes the picture from those held, so a second question about the same bytes gets
  // false.
  return d3dximage::TakeDecodedAhead(file.data(), file.size(), &result, &image);
}

// The pictures of an archive decoded ahead, every folder, names in any letter case, and
// nothing else: textures made of them after show what a fresh decode gives, with and
// without a colour key; an archive that cannot be opened is refused. On one processor
// nothing is handed over, and the rest holds alike.
TEST_F(Textures, PicturesDecodedAheadMakeTheTexturesAFreshDecodeMakes) {
  const std::string png = imagegen::WritePng(imagegen::WithKey(imagegen::Gradient(24, 12, true), kKey, 5));
  const std::string tga = imagegen::WriteTga(imagegen::Gradient(6, 6, false));
  const std::string deep = imagegen::WritePng(imagegen::Gradient(10, 10, false));
  const std::string notes = "not a picture";
  __KZZGA* archive = Archive({ZgaFile("a.png", png), ZgaFile("B.TGA", tga), ZgaFile("notes.txt", notes),
                              ZgaDirectory("sub", {ZgaFile("c.png", deep)})});
  // This path relies on the helper storing the first archive of a test under this name in the
  // test's folder.
  const std::string path = folder_ + "/archive0.zga";
  struct Processors {
    unsigned count;
    bool ahead;
  };
  struct CountReset {
    // A destructor puts the count back to 0, so a failed ASSERT, which returns from the test at
    // once, cannot leave it changed for later tests.
    ~CountReset() { d3dximage::TestSetProcessorCount(0); }
  } reset;
  // With two processors the pictures are decoded ahead; with one nothing is, and the textures must
  // come out the same by the ordinary way.
  for (const Processors processors : {Processors{2, true}, Processors{1, false}}) {
    const std::string what = std::to_string(processors.count) + " processors";
    d3dximage::TestSetProcessorCount(processors.count);
    ASSERT_EQ(VYRDecodePicturesAhead(path.c_str()), 1) << what;
    for (const std::string* file : {&png, &tga, &deep}) EXPECT_EQ(HandedOver(*file), processors.ahead) << what;
    EXPECT_FALSE(HandedOver(notes)) << "only pictures";

    // The checks above have taken the pictures, so they are decoded ahead once more for the loads
    // below.
    ASSERT_EQ(VYRDecodePicturesAhead(path.c_str()), 1) << what;
    struct Case {
      const char* name;
      const std::string& file;
      D3DCOLOR key;
    };
    const Case cases[] = {{"a.png", png, kKey}, {"B.TGA", tga, 0}, {"sub\\c.png", deep, 0}};
    for (const Case& c : cases) {
      VYRITEXTURE* texture = Load(archive, c.name, c.key);
      ASSERT_NE(texture, nullptr) << c.name << ", " << what;
      // The comparison covers the key as well: a.png was decoded ahead before any colour key was
      // known, and loading it with one must still match a fresh keyed decode.
      EXPECT_EQ(Texels(texture->fields.texture), FreshTexels(c.file, c.key)) << c.name << ", " << what;
      KZInterfaceClose(texture);
    }
    EXPECT_EQ(VYRForgetPicturesAhead(), 1);

    // Cleared first, so that a code found afterwards was set by this failure.
    KZErrorSetCode(0);
    EXPECT_EQ(VYRDecodePicturesAhead((folder_ + "/missing.zga").c_str()), 0) << what;
    EXPECT_NE(KZErrorGetCode(), 0) << what;
    EXPECT_EQ(VYRDecodePicturesAhead(nullptr), 0) << what;
  }
}

// A file written anew under the same name gives its new picture.
TEST_F(Textures, AFileWrittenAgainIsDecodedAgain) {
  const std::string path = folder_ + "/again.png";
  const std::string pictures[] = {imagegen::WritePng(imagegen::Artwork(16, 16, 1)),
                                  imagegen::WritePng(imagegen::Artwork(16, 16, 2))};
  // Name, size and settings stay the same while the content changes, so a picture found by its
  // path alone would show the old artwork in the second round.
  for (const std::string& png : pictures) {
    std::ofstream(path, std::ios::binary).write(png.data(), static_cast<std::streamsize>(png.size()));
    void* texture = nullptr;
    ASSERT_EQ(VYRLoadTexture(&texture, nullptr, path.c_str(), 0), 1);
    EXPECT_EQ(Texels(VYRTextureGetPtr(texture)), FreshTexels(png, 0));
    KZInterfaceClose(texture);
  }
}

// One texture per exact name, whatever archive it comes from; letter case makes
// another name; textures without name are never shared.
TEST_F(Textures, SharingByExactName) {
  const std::string png = imagegen::WritePng(imagegen::Gradient(4, 4, true));
  __KZZGA* first = Archive({ZgaFile("t.png", png), ZgaFile("T.PNG", png)});
  __KZZGA* second = Archive({ZgaFile("t.png", imagegen::WritePng(imagegen::Gradient(2, 2, true)))});
  // The first load decides picture and key. The second asks for the same name from another
  // archive, with other content and no key, and still gets this object, so a key passed for a name
  // already loaded has no effect.
  VYRITEXTURE* a = Load(first, "t.png", kKey);
  VYRITEXTURE* b = Load(second, "t.png");
  EXPECT_EQ(a, b);
  EXPECT_EQ(KZInterfaceGetReference(a), 2);
  EXPECT_EQ(VYRTextureGetSubColor(b), kKey) << "the colour key of the first load";
  EXPECT_EQ(LogCount("[+TEXTURE] Add reference. (Desc: \"t.png\" Reference: 2)\n"), 1);
  VYRITEXTURE* upper = Load(first, "T.PNG");
  EXPECT_NE(upper, a);
  // a and b count once, the upper-case name is the second.
  EXPECT_EQ(Registered(VYRSUBSET_TEXTURE), 2);

  void* unnamed = nullptr;
  ASSERT_EQ(VYRCreateTexture(&unnamed, png.data(), static_cast<DWORD>(png.size()), 0, nullptr), 1);
  // The failed call must not leave a reference behind, or the texture would never reach zero; the
  // count of 2 below checks that.
  EXPECT_EQ(VYRLoadTextureEx(nullptr, first, "t.png", 0), 0) << "found, but no out";
  EXPECT_EQ(KZInterfaceGetReference(a), 2);

  KZInterfaceClose(a);
  // The count of objects stays at three, the shared one, T.PNG and the unnamed one, because b
  // still holds a reference.
  EXPECT_EQ(Registered(VYRSUBSET_TEXTURE), 3);
  KZInterfaceClose(b);
  EXPECT_EQ(Registered(VYRSUBSET_TEXTURE), 2) << "the second close destroys it";
  KZInterfaceClose(upper);
  KZInterfaceClose(unnamed);
  EXPECT_EQ(Registered(VYRSUBSET_TEXTURE), 0);
}

// Two holders of one shared texture each close it once; the first close leaves it
// whole for the second.
TEST_F(Textures, CloseDropsOneReferenceOfASharedTexture) {
  __KZZGA* archive = Archive({ZgaFile("t.png", imagegen::WritePng(imagegen::Gradient(4, 2, true)))});
  VYRITEXTURE* first = Load(archive, "t.png");
  VYRITEXTURE* second = Load(archive, "t.png");
  ASSERT_EQ(first, second);
  EXPECT_EQ(VYRCloseTexture(first), 1);
  EXPECT_EQ(Registered(VYRSUBSET_TEXTURE), 1) << "the other holder keeps it";
  EXPECT_EQ(KZInterfaceGetReference(second), 1);
  EXPECT_EQ(VYRTextureGetWidth(second), 4u);
  // The texture is left bound to stage 0 when its last reference is closed, and the close must
  // still succeed.
  EXPECT_EQ(VYRSetTexture(0, second), D3D_OK);
  EXPECT_EQ(VYRCloseTexture(second), 1);
  EXPECT_EQ(Registered(VYRSUBSET_TEXTURE), 0);
  EXPECT_EQ(VYRCloseTexture(nullptr), 0);

  // The close event closes the texture whatever its count.
  VYRITEXTURE* held = Load(archive, "t.png");
  KZInterfaceAddReference(held);
  // The count is 2 at this point, yet one event destroys the object, so neither reference may be
  // closed afterwards.
  KZInterfaceEvent(held, VYROBJEVENT_CLOSE, 0);
  EXPECT_EQ(Registered(VYRSUBSET_TEXTURE), 0);
}

// The engine keeps ten stages in its cache, Direct3D fewer: a stage it refuses is never
// taken for bound, so asking again is refused again.
TEST_F(Textures, AStageDirect3DRefusesIsNotRemembered) {
  __KZZGA* archive = Archive({ZgaFile("t.png", imagegen::WritePng(imagegen::Gradient(2, 2, true)))});
  VYRITEXTURE* texture = Load(archive, "t.png");
  for (DWORD stage : {8u, 9u}) {
    EXPECT_EQ(VYRSetTexture(stage, texture), D3DERR_INVALIDCALL) << stage;
    // Were the refused texture noted in the cache, this second call would take it for bound
    // already and answer D3D_OK.
    EXPECT_EQ(VYRSetTexture(stage, texture), D3DERR_INVALIDCALL) << stage << ", again";
  }
  EXPECT_EQ(VYRSetTexture(7, texture), D3D_OK);
  // Stage 7 is taken by Direct3D, and repeating the same texture there is a success.
  EXPECT_EQ(VYRSetTexture(7, texture), D3D_OK);
  EXPECT_EQ(VYRSetTexture(7, nullptr), D3D_OK);
  KZInterfaceClose(texture);
}

// Sharing follows the registry: of several textures of one name the first made is
// shared, the next once it is gone, and none once all are.
TEST_F(Textures, SharingFollowsTheRegistry) {
  const std::string png = imagegen::WritePng(imagegen::Gradient(4, 4, true));
  __KZZGA* archive = Archive({ZgaFile("t.png", png)});
  void* first = nullptr;
  void* second = nullptr;
  ASSERT_EQ(VYRLoadTexture(&first, archive, "t.png", 0), 1);
  // VYRLoadTexture makes a new object on each call, while the Ex form behind Load looks for one
  // with the same name first. Mixing them is how one name comes to have several textures.
  ASSERT_EQ(VYRLoadTexture(&second, archive, "t.png", 0), 1) << "a plain load makes another";
  ASSERT_NE(first, second);
  VYRITEXTURE* shared = Load(archive, "t.png");
  EXPECT_EQ(shared, first);
  // Load added a reference to first, so two closes are needed before it is gone.
  KZInterfaceClose(shared);
  KZInterfaceClose(first);
  shared = Load(archive, "t.png");
  EXPECT_EQ(shared, second) << "the first is gone";
  KZInterfaceClose(shared);
  KZInterfaceClose(second);
  EXPECT_EQ(Registered(VYRSUBSET_TEXTURE), 0);
  VYRITEXTURE* fresh = Load(archive, "t.png");
  EXPECT_EQ(KZInterfaceGetReference(fresh), 1) << "made anew";
  EXPECT_EQ(Registered(VYRSUBSET_TEXTURE), 1);
  KZInterfaceClose(fresh);
}

// A plain request never gets a cube texture of the same name, nor the other way round.
TEST_F(Textures, PlainAndCubeTexturesShareApart) {
  __KZZGA* archive = Archive({ZgaFile("sky.dds", Cube())});
  void* cube = nullptr;
  ASSERT_EQ(VYRLoadCubeTextureEx(&cube, archive, "sky.dds"), 1);
  EXPECT_EQ(static_cast<VYRITEXTURE*>(cube)->fields.kind, VYR_TEXTURE_KIND_CUBE);
  EXPECT_EQ(VYRTextureGetWidth(cube), 8u);
  EXPECT_EQ(LogCount("[+TEXTURE] Cube texture file loaded. (File name: \"sky.dds\")\n"), 1);
  void* again = nullptr;
  ASSERT_EQ(VYRLoadCubeTextureEx(&again, archive, "sky.dds"), 1);
  EXPECT_EQ(again, cube);
  EXPECT_EQ(LogCount("[+TEXTURE] Add reference to cube texture. (Desc: \"sky.dds\" Reference: 2)\n"), 1);
  // The same file under the same name, but the kind is compared too, so this makes a second object
  // with the plain kind.
  VYRITEXTURE* plain = Load(archive, "sky.dds");
  EXPECT_NE(plain, cube);
  EXPECT_EQ(plain->fields.kind, VYR_TEXTURE_KIND_MANAGED);
  // The pitch pointer may be null when the caller does not need it.
  EXPECT_NE(VYRTextureLock(plain, 0, nullptr), nullptr);
  VYRTextureUnlock(plain, 0);

  DWORD pitch = 0;
  EXPECT_EQ(VYRTextureLock(cube, 0, &pitch), nullptr) << "no plain lock on a cube";
  EXPECT_EQ(VYRCubeTextureLock(plain, 0, 0, &pitch), nullptr) << "no cube lock on a plain texture";
  ASSERT_NE(VYRCubeTextureLock(cube, 3, 0, &pitch), nullptr);
  // 8 texels of 4 bytes make a row of 32.
  EXPECT_EQ(pitch, 32u);
  EXPECT_EQ(VYRCubeTextureUnlock(cube, 3, 0), 1);
  EXPECT_EQ(VYRTextureLock(nullptr, 0, &pitch), nullptr);

  void* missing = reinterpret_cast<void*>(1);
  EXPECT_EQ(VYRLoadCubeTexture(&missing, archive, "none.dds"), 0);
  EXPECT_EQ(missing, nullptr);
  EXPECT_EQ(LogCount("[+TEXTURE] File loading fail.\n"), 1);
  KZInterfaceClose(plain);
  KZInterfaceClose(cube);
  // cube and again are one object with two references, so it is closed twice.
  KZInterfaceClose(again);
}

TEST_F(Textures, EmptyAndRenderTargetTextures) {
  void* object = nullptr;
  // Format 0 stands for the device's alpha format, here with one level and not dynamic.
  ASSERT_EQ(VYRCreateNullTexture(&object, 16, 8, 0, 1, 0), 1);
  auto* managed = static_cast<VYRITEXTURE*>(object);
  EXPECT_EQ(managed->fields.format, VYRGetDeviceState(VYR_DEVICE_STATE_ALPHA_FORMAT));
  EXPECT_EQ(managed->fields.dynamic, 0u);
  EXPECT_EQ(LogCount("[+TEXTURE] NULL texture create. (Size: 16x8).\n"), 1);
  DWORD pitch = 0;
  auto* texels = static_cast<D3DCOLOR*>(VYRTextureLock(managed, 0, &pitch));
  ASSERT_NE(texels, nullptr);
  // 16 texels of 4 bytes.
  EXPECT_EQ(pitch, 64u);
  texels[0] = 0xff0000ffu;
  EXPECT_EQ(VYRTextureUnlock(managed, 0), 1);
  // The first unlock has used up the lock, so the second reports failure and does nothing more.
  EXPECT_EQ(VYRTextureUnlock(managed, 0), 0) << "not locked";

  ASSERT_EQ(VYRCreateNullTexture(&object, 8, 8, D3DFMT_A4R4G4B4, 0, 1), 1);
  auto* dynamic = static_cast<VYRITEXTURE*>(object);
  // Asking for 0 levels gives the full chain, 8, 4, 2 and 1, so four.
  EXPECT_EQ(dynamic->fields.level_count, 4u);
  EXPECT_EQ(dynamic->fields.dynamic, 1u);
  ASSERT_NE(VYRTextureLock(dynamic, 2, &pitch), nullptr);
  // Level 2 is 2 by 2 texels, and at 2 bytes each a row takes 4.
  EXPECT_EQ(pitch, 4u);
  VYRTextureUnlock(dynamic, 2);

  object = reinterpret_cast<void*>(1);
  // D16 is a depth format, which cannot be made as this kind of texture, so it serves as a sure
  // failure.
  EXPECT_EQ(VYRCreateNullTexture(&object, 8, 8, D3DFMT_D16, 1, 0), 0);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(LogCount("[+TEXTURE] Cannot create NULL texture.\n"), 1);

  ASSERT_EQ(VYRCreateTextureRT(&object, 32, 16), 1);
  auto* target = static_cast<VYRITEXTURE*>(object);
  EXPECT_EQ(target->fields.kind, VYR_TEXTURE_KIND_TARGET);
  EXPECT_EQ(target->fields.format, static_cast<DWORD>(D3DFMT_A8R8G8B8));
  EXPECT_EQ(target->fields.level_count, 1u);
  EXPECT_EQ(LogCount("[+TEXTURE] RT texture create. (Size: 32x16).\n"), 1);
  EXPECT_EQ(VYRTextureLock(target, 0, &pitch), nullptr) << "render targets do not lock";
  KZInterfaceClose(managed);
  KZInterfaceClose(dynamic);
  KZInterfaceClose(target);
}

TEST_F(Textures, DescriptionEvent) {
  void* object = nullptr;
  ASSERT_EQ(VYRCreateTextureRT(&object, 32, 16), 1);
  DWORD record[3] = {};
  // The last argument of the event carries the address of the record, which needs room for three
  // DWORDs: width, height and format.
  EXPECT_EQ(VYREventTexture(object, VYROBJEVENT_TEXTURE_DESC, reinterpret_cast<KZITEM>(record)), 1);
  EXPECT_EQ(record[0], 32u);
  EXPECT_EQ(record[1], 16u);
  EXPECT_EQ(record[2], static_cast<DWORD>(D3DFMT_A8R8G8B8));
  EXPECT_EQ(VYREventTexture(object, VYROBJEVENT_TEXTURE_DESC, 0), 1) << "no record, nothing written";
  Probe* probe = MakeProbe(nullptr, nullptr);
  EXPECT_EQ(VYREventTexture(probe, VYROBJEVENT_CLOSE, 0), 0) << "no texture";
  KZInterfaceClose(probe);
  // The close event destroys the object, so no KZInterfaceClose follows.
  EXPECT_EQ(VYREventTexture(object, VYROBJEVENT_CLOSE, 0), 1);
  EXPECT_EQ(Registered(VYRSUBSET_TEXTURE), 0);
}

// Runs `on_reset` when the reset event reaches it. Registered last, it hears the
// event first, before any texture has made its Direct3D objects again.
struct ResetWatcher {
  // The header has to stay the first member: the engine gets the object as a plain pointer and
  // reads the header at that address.
  KZINTERFACE header;
  // A pointer, not a std::function by value: the object comes from KZ_MALLOC, so no constructor
  // runs, and a function stored in it would never have been set up.
  std::function<void()>* on_reset;

  static int Event(void* object, DWORD code, KZITEM) {
    if (code == VYROBJEVENT_RESET) (*static_cast<ResetWatcher*>(object)->on_reset)();
    return 1;
  }
  static int Close(void* object) {
    // The watcher leaves the device's list before its memory is freed, so no event can be sent to
    // freed memory.
    VYRDeviceRemoveInterface(object);
    KZFree(object);
    return 1;
  }
};

// A reset gives default-pool textures and off-screen targets new Direct3D objects of
// the same size; managed and cube textures keep theirs.
TEST_F(Textures, ResetRecreatesOnlyTheDefaultPool) {
  void* object = nullptr;
  ASSERT_EQ(VYRCreateTextureRT(&object, 32, 16), 1);
  auto* target = static_cast<VYRITEXTURE*>(object);
  ASSERT_EQ(VYRCreateNullTexture(&object, 8, 8, 0, 1, 1), 1);
  auto* dynamic = static_cast<VYRITEXTURE*>(object);
  const std::string png = imagegen::WritePng(imagegen::Gradient(4, 4, true));
  ASSERT_EQ(VYRCreateTexture(&object, png.data(), static_cast<DWORD>(png.size()), 0, "m"), 1);
  auto* managed = static_cast<VYRITEXTURE*>(object);
  const std::string dds = Cube();
  ASSERT_EQ(VYRCreateCubeTexture(&object, dds.data(), static_cast<DWORD>(dds.size()), "c"), 1);
  auto* cube = static_cast<VYRITEXTURE*>(object);
  __VYROFFTEXTURE* off = nullptr;
  ASSERT_EQ(VYRCreateOffTexture(&off, 24, 12, 1), 1);
  // Managed and cube textures survive a reset, so their pointers are noted to show that they are
  // the same objects afterwards.
  IDirect3DBaseTexture9* managed_texture = managed->fields.texture;
  IDirect3DBaseTexture9* cube_texture = cube->fields.texture;

  std::vector<bool> released;
  // Looks at the objects in the middle of the reset. Direct3D refuses to reset while default-pool
  // objects exist, so those must be null by now. It adds five answers in the order target,
  // dynamic, managed, cube, off, and a sixth for the two surfaces of off.
  std::function<void()> on_reset = [&] {
    for (const VYRTEXTUREFIELDS* fields :
         {&target->fields, &dynamic->fields, &managed->fields, &cube->fields, &off->fields})
      released.push_back(fields->texture == nullptr);
    released.push_back(off->surface == nullptr && off->depth_surface == nullptr);
  };
  auto* watcher = static_cast<ResetWatcher*>(KZ_MALLOC(1, sizeof(ResetWatcher)));
  vyr::FillObjectHeader(watcher, sizeof(ResetWatcher), kProbeSubset, "WATCHER", &ResetWatcher::Close,
                        &ResetWatcher::Event, &VYRRenderDepict);
  watcher->on_reset = &on_reset;
  // This must come after the textures are made: being last in the list lets the watcher run before
  // any of them is recreated.
  VYRDeviceAddInterface(watcher);

  LoseAndReset();
  EXPECT_EQ(released, (std::vector<bool>{true, true, false, false, true, true}));
  EXPECT_EQ(managed->fields.texture, managed_texture);
  EXPECT_EQ(cube->fields.texture, cube_texture);
  // The new objects are tested for being there and for their description. Comparing with the old
  // pointers would prove nothing, since a new object may get the address of a released one.
  ASSERT_NE(target->fields.texture, nullptr);
  ASSERT_NE(dynamic->fields.texture, nullptr);
  ASSERT_NE(off->surface, nullptr);
  EXPECT_NE(off->depth_surface, nullptr);
  D3DSURFACE_DESC description{};
  static_cast<IDirect3DTexture9*>(target->fields.texture)->GetLevelDesc(0, &description);
  EXPECT_EQ(description.Width, 32u);
  EXPECT_EQ(description.Usage, D3DUSAGE_RENDERTARGET);
  static_cast<IDirect3DTexture9*>(dynamic->fields.texture)->GetLevelDesc(0, &description);
  EXPECT_EQ(description.Usage, D3DUSAGE_DYNAMIC);
  off->surface->GetDesc(&description);
  EXPECT_EQ(description.Width, 24u);
  KZInterfaceClose(watcher);
  KZInterfaceClose(target);
  KZInterfaceClose(dynamic);
  KZInterfaceClose(managed);
  KZInterfaceClose(cube);
  KZInterfaceClose(off);
}

// Made while a reset keeps failing, a render target waits for the reset for its
// Direct3D texture (one made then would keep the reset failing).
TEST_F(Textures, TargetMadeWhileLostWaitsForTheReset) {
  IDirect3DTexture9* blocking = nullptr;
  // A default-pool texture made behind the engine's back. The engine does not know it and cannot
  // release it, so Direct3D refuses the reset for as long as it lives.
  ASSERT_EQ(Direct3D()->CreateTexture(4, 4, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &blocking, nullptr),
            D3D_OK);
  ASSERT_EQ(BxD3D9TestLoseDevice(Direct3D(), D3DERR_DEVICELOST, 0), D3D_OK);
  EXPECT_EQ(VYREndDevice(), 0);
  EXPECT_EQ(VYRBeginDevice(), 0) << "the reset fails while the program holds its texture";
  EXPECT_EQ(Device()->objects_valid, 0u);
  void* object = nullptr;
  // Creation succeeds while the device is lost, but the Direct3D texture is null until the reset,
  // so code that uses the field has to expect null.
  ASSERT_EQ(VYRCreateTextureRT(&object, 16, 16), 1);
  auto* target = static_cast<VYRITEXTURE*>(object);
  EXPECT_EQ(target->fields.texture, nullptr);
  __VYROFFTEXTURE* off = nullptr;
  ASSERT_EQ(VYRCreateOffTexture(&off, 8, 8, 0), 1);
  EXPECT_EQ(off->surface, nullptr);
  // With the last foreign default-pool object gone the reset can go through.
  blocking->Release();
  // The call that performs the reset still answers 0, so this frame is skipped; only the next call
  // answers 1 and lets drawing begin.
  EXPECT_EQ(VYRBeginDevice(), 0) << "the reset";
  ASSERT_EQ(VYRBeginDevice(), 1);
  EXPECT_NE(target->fields.texture, nullptr);
  EXPECT_NE(off->surface, nullptr);
  KZInterfaceClose(target);
  KZInterfaceClose(off);
}

TEST_F(Textures, OffScreenTargetDrawnIntoThenBound) {
  __VYROFFTEXTURE* off = nullptr;
  ASSERT_EQ(VYRCreateOffTexture(&off, 16, 16, 1), 1);
  EXPECT_STREQ(off->header.desc, "VYRIOFFTEXTURE");
  EXPECT_EQ(off->header.subset, VYRSUBSET_OFFSCREEN_TARGET);
  EXPECT_EQ(off->has_depth, 1u);
  EXPECT_EQ(off->fields.kind, VYR_TEXTURE_KIND_TARGET);
  EXPECT_EQ(LogCount("[+OFFTEXTURE] Create. (Size: 16x16)\n"), 1);
  IDirect3DSurface9* back_buffer = nullptr;
  Direct3D()->GetRenderTarget(0, &back_buffer);
  // GetRenderTarget adds a reference. It is given back at once because the pointer is only
  // compared later and the device keeps its back buffer alive.
  back_buffer->Release();

  EXPECT_EQ(VYROffTextureEnd(off), 1) << "nothing saved, nothing changes";
  ASSERT_EQ(VYROffTextureBegin(off, 1), 1);
  EXPECT_EQ(off->saved_target, back_buffer);
  EXPECT_NE(off->saved_depth, nullptr);
  // A second begin must not save again: the current target is then the off-screen one, and the end
  // would bring that back instead of the back buffer.
  ASSERT_EQ(VYROffTextureBegin(off, 1), 1) << "begun twice";
  EXPECT_EQ(off->saved_target, back_buffer) << "keeps the real target";
  // The flat transform has to match the target in use, 16 by 16 here and not the device size.
  VYRSetFlatTransform(16, 16);
  VYRTurnLighting(0);
  VYRSetBackgroundColor(0xff00ff00u);
  ASSERT_EQ(VYROffTextureClear(off, 1, 1, 0), 1);
  ASSERT_EQ(Draw(Quad(4, 4, 12, 12, 0xffff0000u)), D3D_OK);
  ASSERT_EQ(VYROffTextureEnd(off), 1);
  // The end clears the saved target, so a further end would find nothing to restore.
  EXPECT_EQ(off->saved_target, nullptr);
  IDirect3DSurface9* current = nullptr;
  Direct3D()->GetRenderTarget(0, &current);
  EXPECT_EQ(current, back_buffer);
  current->Release();

  FlatScreen();
  VYRSetTextureMode(0, 0, 0);
  // An off-screen target is bound by the same call as a plain texture. It must no longer be the
  // render target at this point, as a texture cannot be drawn into and read at once.
  VYRSetTexture(0, off);
  ASSERT_EQ(Draw(Quad(0, 0, 16, 16, 0xffffffffu)), D3D_OK);
  // The red square covers 4 to 12, so 8, 8 is inside it and 2, 2 shows the green it was cleared
  // to.
  EXPECT_EQ(Pixel(8, 8), 0xffff0000u);
  EXPECT_EQ(Pixel(2, 2), 0xff00ff00u);
  VYRSetTexture(0, nullptr);
  KZInterfaceClose(off);
  EXPECT_EQ(LogCount("[+OFFTEXTURE] Closed.\n"), 1);
  EXPECT_EQ(VYROffTextureBegin(nullptr, 1), 0);
  EXPECT_EQ(VYREventOffTexture(nullptr, VYROBJEVENT_LOST, 0), 0);
}

// Closing the engine with every kind open closes each once and frees everything.
TEST_F(Textures, EngineCloseClosesEveryKindAndLeaksNothing) {
  KZOutputString(u"[test] leak check\n");
  // Switched on before anything below is created, so that those allocations are tracked for the
  // leak report at the end.
  KZTurnShedMemory(1);
  const std::string png = imagegen::WritePng(imagegen::Gradient(8, 8, true));
  __KZZGA* archive = Archive({ZgaFile("a.png", png), ZgaFile("a.vxt", "FILE=a.png\nFILE=a.png\n")});
  void* object = nullptr;
  ASSERT_EQ(VYRLoadTextureEx(&object, archive, "a.png", 0), 1);
  // The extra reference is never given back; closing the engine has to destroy the texture
  // whatever its count.
  KZInterfaceAddReference(object);
  // The pointer is overwritten again and again on purpose. The engine must find the textures
  // through its own list, not through a close by the test.
  ASSERT_EQ(VYRCreateTextureRT(&object, 8, 8), 1);
  ASSERT_EQ(VYRCreateNullTexture(&object, 8, 8, 0, 0, 1), 1);
  const std::string dds = Cube();
  ASSERT_EQ(VYRCreateCubeTexture(&object, dds.data(), static_cast<DWORD>(dds.size()), "cube"), 1);
  __VYROFFTEXTURE* off = nullptr;
  ASSERT_EQ(VYRCreateOffTexture(&off, 8, 8, 1), 1);
  // Left open, so the target still holds the saved back buffer and depth surface when the engine
  // closes and has to let them go.
  ASSERT_EQ(VYROffTextureBegin(off, 1), 1);
  ASSERT_EQ(VYRLoadAnimTextureEx(&object, archive, "a.vxt", nullptr), 1);
  // The order matters from here: the engine closes first, then the archive, and the memory report
  // comes last, since whatever is still allocated by then counts as a leak.
  VYRClose();
  EXPECT_EQ(Device(), nullptr);
  KZCloseZGA(archive);
  // The archive was closed by hand for the report, so it is taken off the fixture's list and not
  // closed a second time.
  archives_.clear();
  KZ_shedmemory_Close();
  EXPECT_EQ(LogCount("[*MEM unref"), 0) << log_.Text();
}

}  // namespace
