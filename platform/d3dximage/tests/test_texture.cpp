// From file to texture levels: the size rule, the level count, the format, the colour
// key, each filter and the mip chain.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "picture_compare.h"

using namespace d3dximage;
using imagegen::Pixels;

namespace {

// Opaque magenta. The alpha byte takes part in the comparison, so the key matches opaque texels
// only.
constexpr uint32_t kKey = 0xFFFF00FFu;

Result Build(const std::string& file, const TextureRequest& request, TextureImage* texture) {
  return BuildTexture(file.data(), file.size(), request, texture);
}

// Asks for a fixed size and a single level, so a test sees the effect of one filter pass, or a
// plain copy when the size equals the file's.
TextureRequest Sized(uint32_t width, uint32_t height, uint32_t filter = kDefault) {
  TextureRequest request;
  request.width = width;
  request.height = height;
  request.filter = filter;
  request.mip_levels = 1;
  return request;
}

// A one-row picture of grey levels, opaque.
std::string GreyRow(std::vector<uint32_t> levels) {
  Pixels pixels(static_cast<uint32_t>(levels.size()), 1);
  // The multiplication repeats a level in three channels: 100 is 0x64 and gives 0x646464. Levels
  // must stay within 0 to 255, or they would carry into the next channel.
  for (size_t i = 0; i < levels.size(); ++i) pixels.argb[i] = 0xFF000000u | levels[i] * 0x010101u;
  // Written without alpha, so that an unkeyed build comes out as X8R8G8B8.
  return imagegen::WritePng(pixels, {imagegen::PngColour::kRgb});
}

// Reads red alone from the top row, which is enough for grey pictures one texel high.
std::vector<uint32_t> RedOfRow(const Picture& picture) {
  std::vector<uint32_t> values;
  for (uint32_t x = 0; x < picture.width; ++x) values.push_back((picture.At(x, 0) >> 16) & 0xFF);
  return values;
}

// Both 0 and kDefault take the file's side and round it up, so 257 becomes 512 while 256 stays. An
// explicit side is used as given, even when it is no power of two, as with 300.
TEST(ImageSizeRule, DefaultSidesRoundUpToPowersOfTwo) {
  struct Case {
    uint32_t requested, file, expected;
  };
  const Case cases[] = {{kDefault, 100, 128}, {0, 60, 64},      {kDefault, 256, 256}, {kDefault, 1, 1},
                        {kDefault, 257, 512}, {kDefault, 3, 4}, {300, 100, 300},      {16, 100, 16}};
  for (const Case& c : cases) EXPECT_EQ(TextureSide(c.requested, c.file), c.expected) << c.requested << " " << c.file;
}

// A full chain runs until both sides are 1: 128 x 64 halves to 1 x 1 in 8 levels. Both 0 and
// kDefault ask for it, and a larger request is cut down to it, so 20 levels of 4 x 4 become 3.
TEST(ImageSizeRule, LevelCounts) {
  struct Case {
    uint32_t requested, width, height, expected;
  };
  const Case cases[] = {{kDefault, 128, 64, 8}, {0, 1, 1, 1}, {3, 128, 64, 3}, {20, 4, 4, 3}, {1, 512, 2, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(MipLevelCount(c.requested, c.width, c.height), c.expected) << c.width << "x" << c.height;
}

TEST(ImageBuildTexture, DefaultRequestGivesRoundedSizeAndFullChain) {
  TextureImage texture;
  ASSERT_EQ(Build(imagegen::WritePng(imagegen::Gradient(100, 60, true)), {}, &texture), Result::kOk);
  ASSERT_EQ(texture.faces.size(), 1u);
  const std::vector<Picture>& levels = texture.faces[0];
  ASSERT_EQ(levels.size(), 8u);
  for (size_t i = 0; i < levels.size(); ++i) {
    // The shorter side reaches 1 first and stays there: at level 7 the height would be 64 >> 7 = 0
    // without the lower limit.
    EXPECT_EQ(levels[i].width, std::max(128u >> i, 1u)) << "level " << i;
    EXPECT_EQ(levels[i].height, std::max(64u >> i, 1u)) << "level " << i;
    // Four bytes a texel with no padding between rows, also for formats without alpha.
    EXPECT_EQ(levels[i].texels.size(), size_t{levels[i].width} * levels[i].height * 4);
  }
}

// The format depends on what the file's layout can hold and on whether a key is set. A key asks
// for alpha by itself, since keyed texels need somewhere to store their transparency.
TEST(ImageBuildTexture, FormatFollowsAlphaAndColourKey) {
  const Pixels picture = imagegen::Gradient(9, 5, true);
  struct Case {
    const char* name;
    std::string file;
    // A key of 0 means no keying, which is why the unkeyed opaque files stay X8R8G8B8.
    uint32_t key;
    TexelFormat expected;
  };
  const Case cases[] = {
      {"png with alpha", imagegen::WritePng(picture), 0, TexelFormat::kA8R8G8B8},
      {"png without alpha", imagegen::WritePng(picture, {imagegen::PngColour::kRgb}), 0, TexelFormat::kX8R8G8B8},
      {"png without alpha, keyed", imagegen::WritePng(picture, {imagegen::PngColour::kRgb}), kKey,
       TexelFormat::kA8R8G8B8},
      {"jpeg", imagegen::WriteJpeg(picture), 0, TexelFormat::kX8R8G8B8},
      {"tga 24", imagegen::WriteTga(picture, {imagegen::TgaKind::kTrueColour, 24}), 0, TexelFormat::kX8R8G8B8},
      {"bmp 24", imagegen::WriteBmp(picture), 0, TexelFormat::kX8R8G8B8},
      {"dds dxt1", imagegen::WriteDds({picture}, {imagegen::DdsFormat::kDxt1}), 0, TexelFormat::kA8R8G8B8},
  };
  for (const Case& c : cases) {
    TextureRequest request;
    request.color_key = c.key;
    TextureImage texture;
    ASSERT_EQ(Build(c.file, request, &texture), Result::kOk) << c.name;
    EXPECT_EQ(texture.format, c.expected) << c.name;
  }
}

TEST(ImageBuildTexture, ColourKeyTurnsMatchingTexelsTransparentBlack) {
  const Pixels keyed = imagegen::WithKey(imagegen::Gradient(50, 30, false), kKey, 7);
  const std::string files[] = {imagegen::WritePng(keyed, {imagegen::PngColour::kRgb}),
                               imagegen::WriteTga(keyed, {imagegen::TgaKind::kTrueColour, 24}),
                               imagegen::WriteBmp(keyed)};
  for (const std::string& file : files) {
    // The size is the file's own. The default would round it to 64 x 32, and resampling would
    // blend the keyed texels with their neighbours.
    TextureRequest request = Sized(50, 30);
    request.color_key = kKey;
    TextureImage texture;
    ASSERT_EQ(Build(file, request, &texture), Result::kOk);
    // A match clears the colour along with the alpha, so the expected texel is 0 and not a
    // transparent magenta.
    const Pixels expected = Map(keyed, [](uint32_t argb) { return argb == kKey ? 0u : argb; });
    EXPECT_EQ(MaxDifference(texture.faces[0][0], expected), 0);
  }
}

TEST(ImageBuildTexture, ColourKeyComparesAlphaToo) {
  const Pixels keyed = imagegen::WithKey(imagegen::Gradient(8, 4, false), kKey, 3);
  TextureRequest request = Sized(8, 4);
  request.color_key = kKey & 0x00FFFFFFu;  // same colour, alpha 0: opaque texels never match
  TextureImage texture;
  ASSERT_EQ(Build(imagegen::WritePng(keyed, {imagegen::PngColour::kRgb}), request, &texture), Result::kOk);
  // The magenta texels are still there, unchanged.
  EXPECT_EQ(MaxDifference(texture.faces[0][0], keyed), 0);
}

// The key has to be applied before resampling. Afterwards a blend of white and magenta would no
// longer equal the key, and a pink fringe would remain.
TEST(ImageBuildTexture, KeyedEdgesBlendTowardsTransparentBlackWhenResampled) {
  // 3 x 1: white, key, white; enlarged to 4 x 1 with the default triangle filter.
  Pixels pixels(3, 1, 0xFFFFFFFFu);
  pixels.argb[1] = kKey;
  TextureRequest request;
  request.color_key = kKey;
  request.mip_levels = 1;
  TextureImage texture;
  ASSERT_EQ(Build(imagegen::WritePng(pixels, {imagegen::PngColour::kRgb}), request, &texture), Result::kOk);
  const Picture& level = texture.faces[0][0];
  ASSERT_EQ(level.width, 4u);
  // Target texel 0 is centred at 0.5 * 3 / 4 - 0.5 = -0.125 in the source, between texel 0 and,
  // wrapped round, texel 2. Both are white, so the keyed texel has no part in it; texel 3 mirrors
  // this.
  EXPECT_EQ(level.At(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(level.At(3, 0), 0xFFFFFFFFu);
  // Texel 1 is centred at 1.5 * 3 / 4 - 0.5 = 0.625, so linear weights give 0.375 of white and an
  // alpha near 96. The checks compare channels with alpha and do not fix that number.
  for (uint32_t x = 1; x < 3; ++x) {
    const uint32_t texel = level.At(x, 0);
    EXPECT_LT(texel >> 24, 0xFFu) << x;                 // part of the keyed texel's zero alpha
    EXPECT_EQ((texel >> 16) & 0xFF, texel >> 24) << x;  // colour fades with alpha: black, not magenta
    EXPECT_EQ(texel & 0xFF, texel >> 24) << x;
  }
}

// One filter run on a single row: the source width is the number of source levels, and width is
// the size asked for.
struct FilterCase {
  const char* name;
  std::vector<uint32_t> source;
  uint32_t width;
  uint32_t filter;
  std::vector<uint32_t> expected;
};

// Enlarging 2 texels to 4 puts the target centres at -0.25, 0.25, 0.75 and 1.25. Wrapped, the
// first takes a quarter of the far texel, 255 / 4 = 64 rounded. Mirrored, its outer neighbour is
// itself and it stays 0.
TEST(ImageFilters, OneRowTable) {
  const uint32_t mirror = kFilterMirrorU | kFilterMirrorV | kFilterMirrorW;
  // Shrinking 4 texels to 2 with the triangle weighs the two nearest by 0.75 and the next on
  // either side by 0.25, then divides by 2. Wrapped, the first result is (75 + 50 + 63.75) / 2 =
  // 94; mirrored, the outer neighbour is 0 instead of 255 and it is 62.5, rounded to 63.
  const FilterCase cases[] = {
      {"point enlarges by repeating", {0, 255}, 4, kFilterPoint, {0, 0, 255, 255}},
      {"linear wraps at the edges", {0, 255}, 4, kFilterLinear, {64, 64, 191, 191}},
      {"linear mirrored", {0, 255}, 4, kFilterLinear | kFilterMirrorU, {0, 64, 191, 255}},
      {"triangle enlarges like linear", {0, 255}, 4, kFilterTriangle | kFilterMirrorU, {0, 64, 191, 255}},
      {"box enlarges by covered area", {0, 255}, 4, kFilterBox | kFilterMirrorU, {0, 64, 191, 255}},
      {"box halves by averaging", {0, 100, 200, 255}, 2, kFilterBox, {50, 228}},
      {"triangle shrinks with every texel, wrapped", {0, 100, 200, 255}, 2, kFilterTriangle, {94, 183}},
      {"triangle shrinks mirrored", {0, 100, 200, 255}, 2, kFilterTriangle | mirror, {63, 215}},
      {"mirror on v only still wraps u", {0, 255}, 4, kFilterLinear | kFilterMirrorV, {64, 64, 191, 191}},
      {"none copies without scaling", {10, 20, 30}, 4, kFilterNone, {10, 20, 30, 0}},
      {"none crops", {10, 20, 30}, 2, kFilterNone, {10, 20}},
      {"same size is a copy", {10, 20, 30}, 3, kFilterTriangle, {10, 20, 30}},
      {"default is triangle", {0, 255}, 4, kDefault, {64, 64, 191, 191}},
      {"the device's creation filter", {0, 255}, 4, 0x70004, {0, 64, 191, 255}},
  };
  for (const FilterCase& c : cases) {
    TextureImage texture;
    // The height of 1 matches the source, so the row is scaled along u alone.
    ASSERT_EQ(Build(GreyRow(c.source), Sized(c.width, 1, c.filter), &texture), Result::kOk) << c.name;
    EXPECT_EQ(RedOfRow(texture.faces[0][0]), c.expected) << c.name;
  }
}

// The target is larger than the 3 x 1 source in both directions. Texels outside it must be opaque
// black; the table above reads red only and could not tell that from transparent black.
TEST(ImageFilters, NoneKeepsOpaqueTexturesOpaque) {
  TextureImage texture;
  ASSERT_EQ(Build(GreyRow({10, 20, 30}), Sized(4, 2, kFilterNone), &texture), Result::kOk);
  EXPECT_EQ(texture.format, TexelFormat::kX8R8G8B8);
  EXPECT_EQ(texture.faces[0][0].At(3, 0), 0xFF000000u);
  EXPECT_EQ(texture.faces[0][0].At(0, 1), 0xFF000000u);
}

// An unknown filter number or an unknown flag beside a known filter is refused, for the mip filter
// too. Zero stands for the default in sizes and level counts, but as a filter it is an error.
TEST(ImageFilters, InvalidValuesAreRefused) {
  const std::string file = GreyRow({1, 2, 3});
  struct Case {
    uint32_t filter, mip_filter;
  };
  const Case cases[] = {
      {0, kDefault}, {6, kDefault}, {kFilterBox | 0x100, kDefault}, {kFilterPoint | 0x200000, kDefault},
      {kDefault, 7}, {kDefault, 0}};
  for (const Case& c : cases) {
    TextureRequest request;
    request.filter = c.filter;
    request.mip_filter = c.mip_filter;
    TextureImage texture;
    EXPECT_EQ(Build(file, request, &texture), Result::kInvalidCall) << std::hex << c.filter << " " << c.mip_filter;
    // A refused request leaves the texture without faces.
    EXPECT_TRUE(texture.faces.empty());
  }
  TextureImage texture;
  EXPECT_EQ(Build(file, Sized(kMaxTextureSize * 2, 1), &texture), Result::kInvalidCall);
}

TEST(ImageMipChain, EachLevelAveragesTheOneAbove) {
  TextureImage texture;
  ASSERT_EQ(Build(GreyRow({0, 100, 200, 255}), {}, &texture), Result::kOk);
  const std::vector<Picture>& levels = texture.faces[0];
  ASSERT_EQ(levels.size(), 3u);
  EXPECT_EQ(RedOfRow(levels[0]), (std::vector<uint32_t>{0, 100, 200, 255}));
  // The means are (0 + 100) / 2 = 50 and (200 + 255) / 2 = 227.5, rounded up to 228. The last
  // level follows from these two: (50 + 228) / 2 = 139.
  EXPECT_EQ(RedOfRow(levels[1]), (std::vector<uint32_t>{50, 228}));
  EXPECT_EQ(RedOfRow(levels[2]), (std::vector<uint32_t>{139}));

  Pixels square(2, 2);
  // The texels differ in alpha, down to a fully transparent white, which still counts in full:
  // colour is averaged without weighting it by alpha.
  square.argb = {0xFF000000u, 0x80646464u, 0x40C8C8C8u, 0x00FFFFFFu};
  ASSERT_EQ(Build(imagegen::WritePng(square), {}, &texture), Result::kOk);
  // The texture still held three levels from the first build, so a count of two shows that a new
  // build replaces the old result.
  ASSERT_EQ(texture.faces[0].size(), 2u);
  // Rounded means of each channel: red (0 + 100 + 200 + 255) / 4, alpha (255 + 128 + 64 + 0) / 4.
  EXPECT_EQ(texture.faces[0][1].At(0, 0), 0x708B8B8Bu);
}

// Every channel of every 2 x 2 block, extremes included, so a sum carried into a
// neighbouring channel or texel, or a channel taken from the wrong byte, shows; in
// pictures whose half rows are whole runs of four texels, end in a shorter run, or are
// shorter than a run.
TEST(ImageMipChain, EveryBlockOfAWidePictureAveragesEachChannel) {
  // The half rows are 8, 7, 4 and 3 texels long: two runs of four, a run and three more, one run,
  // and less than a run.
  const uint32_t widths[] = {16, 14, 8, 6};
  for (uint32_t width : widths) {
    SCOPED_TRACE(width);
    Pixels picture(width, 6);
    // A fixed start value gives the same texels each time, so a failure can be repeated.
    uint32_t seed = 12345;
    for (uint32_t& argb : picture.argb) {
      seed = seed * 1103515245u + 12345u;
      // The low bits of such a generator repeat after few steps; mixing in higher bits varies the
      // lowest channel as well.
      argb = seed ^ (seed >> 13);
    }
    // The first block is white throughout, the largest sum a channel can reach: 4 * 255 + 2 =
    // 1022, and 1022 / 4 is 255 again.
    picture.argb[0] = picture.argb[1] = picture.argb[width] = picture.argb[width + 1] = 0xFFFFFFFFu;
    // The second block sets full and empty channels side by side. Each channel sums to 510, so the
    // mean is (510 + 2) / 4 = 128 everywhere, and a carry between channels would disturb it.
    picture.argb[2] = picture.argb[width + 3] = 0xFF00FF00u;
    picture.argb[3] = picture.argb[width + 2] = 0x00FF00FFu;
    TextureRequest request = Sized(width, 6);
    request.mip_levels = 2;
    TextureImage texture;
    ASSERT_EQ(Build(imagegen::WritePng(picture), request, &texture), Result::kOk);
    const Picture& half = texture.faces[0][1];
    ASSERT_EQ(half.width, width / 2);
    ASSERT_EQ(half.height, 3u);
    for (uint32_t y = 0; y < 3; ++y) {
      for (uint32_t x = 0; x < width / 2; ++x) {
        uint32_t expected = 0;
        for (int shift = 0; shift < 32; shift += 8) {
          // Starting at 2 rounds the quarter to the nearest value, with halves going up.
          uint32_t sum = 2;
          for (uint32_t dy = 0; dy < 2; ++dy)
            for (uint32_t dx = 0; dx < 2; ++dx)
              sum += picture.argb[(y * 2 + dy) * width + x * 2 + dx] >> shift & 0xFF;
          expected |= (sum / 4) << shift;
        }
        EXPECT_EQ(half.At(x, y), expected) << x << "," << y;
      }
    }
  }
}

// Point sampling picks the second texel of each pair, giving 100 and 255, where averaging would
// give 50 and 228.
TEST(ImageMipChain, MipFilterIsHonoured) {
  TextureRequest request;
  request.mip_filter = kFilterPoint;
  TextureImage texture;
  ASSERT_EQ(Build(GreyRow({0, 100, 200, 255}), request, &texture), Result::kOk);
  EXPECT_EQ(RedOfRow(texture.faces[0][1]), (std::vector<uint32_t>{100, 255}));
}

TEST(ImageCube, CubeMapFileKeepsItsFaces) {
  std::vector<Pixels> faces;
  // Red runs 10, 50 up to 210, so each face can be told from the others.
  for (uint32_t i = 0; i < 6; ++i)
    faces.push_back(imagegen::Checker(8, 8, 2, 0xFF000000u | (i * 40 + 10) << 16, 0xFF00FF00u));
  TextureRequest request;
  request.cube = true;
  TextureImage texture;
  ASSERT_EQ(Build(imagegen::WriteDds(faces), request, &texture), Result::kOk);
  ASSERT_EQ(texture.faces.size(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    ASSERT_EQ(texture.faces[i].size(), 4u) << i;
    EXPECT_EQ(MaxDifference(texture.faces[i][0], faces[i]), 0) << i;
  }
  // A 2D texture from the same file takes the first face.
  ASSERT_EQ(Build(imagegen::WriteDds(faces), {}, &texture), Result::kOk);
  ASSERT_EQ(texture.faces.size(), 1u);
  EXPECT_EQ(MaxDifference(texture.faces[0][0], faces[0]), 0);
}

// The longer side sets the size of the square: 100 x 60 rounds to 128 x 64, and the faces become
// 128 x 128.
TEST(ImageCube, PictureFillsAllSixSquareFaces) {
  TextureRequest request;
  request.cube = true;
  request.mip_levels = 1;
  TextureImage texture;
  ASSERT_EQ(Build(imagegen::WritePng(imagegen::Gradient(100, 60, false)), request, &texture), Result::kOk);
  ASSERT_EQ(texture.faces.size(), 6u);
  for (const std::vector<Picture>& face : texture.faces) {
    EXPECT_EQ(face[0].width, 128u);
    EXPECT_EQ(face[0].height, 128u);
    EXPECT_EQ(face[0].texels, texture.faces[0][0].texels);
  }
}

// A copy owns bytes of its own; a move hands the block over and leaves the source empty,
// so a level adopted by a texture is never freed twice.
TEST(TexelBufferOwnership, CopiesOwnTheirBytesAndMovesEmptyTheSource) {
  TexelBuffer original(4);
  for (uint8_t i = 0; i < 4; ++i) original[i] = i + 1;
  TexelBuffer copy = original;
  // Writing to the copy shows that it has storage of its own; putting the old value back shows
  // that equality compares bytes and not addresses.
  copy[0] = 9;
  EXPECT_EQ(original[0], 1);
  EXPECT_FALSE(copy == original);
  copy[0] = 1;
  EXPECT_TRUE(copy == original);

  // The address is noted before the move, since finding the same one afterwards proves that the
  // block changed hands and was not copied.
  const uint8_t* block = original.data();
  TexelBuffer moved = std::move(original);
  EXPECT_EQ(moved.data(), block);
  EXPECT_EQ(moved.size(), 4u);
  EXPECT_TRUE(original.empty());
  EXPECT_EQ(original.data(), nullptr);

  // The target already owns a block here, which the assignment has to give up before it adopts the
  // other.
  copy = std::move(moved);
  EXPECT_EQ(copy.data(), block);
  EXPECT_TRUE(moved.empty());
  // Through the reference this is a copy assignment from the object to itself. Releasing the old
  // block before reading the source would lose the bytes, so size and last value are checked.
  const TexelBuffer& same = copy;
  copy = same;
  ASSERT_EQ(copy.size(), 4u);
  EXPECT_EQ(copy[3], 4) << "assigned to itself";
}

}  // namespace
