// Every file family and layout the decoders read gives back the texels it was made from.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "picture_compare.h"

using d3dximage::FileFormat;
using d3dximage::Result;
using d3dximage::SourceImage;
using namespace imagegen;

namespace {

// Colours whose channels are 0 or 255 survive every 15/16-bit layout unchanged.
const Pixels kPrimaries = Checker(13, 7, 3, 0xFFFF0000u, 0xFF00FFFFu);
// At 24 bits a 37-texel row takes 111 bytes, so a BMP row needs one byte of padding to reach a
// multiple of four. Neither side is a multiple of 8, so PNG interlacing also meets incomplete 8 x
// 8 blocks.
const Pixels kGradient = Gradient(37, 23, true);
// Opaque counterpart for layouts without alpha, which can then be compared with the source itself
// instead of a converted copy.
const Pixels kOpaque = Gradient(37, 23, false);
// Few colours, for palettes; one semi-transparent.
const Pixels kFewColours = Checker(21, 11, 4, 0x80FF8000u, 0xFF2040C0u);
// Two opaque colours are few enough for a 1-bit palette, and a 21-texel row is five stretches of 4
// equal texels and one of 1.
const Pixels kDecodedColours = Checker(21, 11, 4, 0xFFFFFFFFu, 0xFF000000u);
// Alternating texels, which run-length encoding stores as absolute runs.
const Pixels kFineChecker = Checker(21, 11, 1, 0xFF112233u, 0xFFA0B0C0u);
// Flat 8 x 8 blocks, which JPEG keeps nearly exact at full quality.
const Pixels kBlocks = Checker(32, 24, 8, 0xFFE02020u, 0xFF2080F0u);

// The table fills these fields by position, so changing their order means changing each row of
// kDecodeCases as well.
struct DecodeCase {
  // Becomes the last part of the test's name, so it must be unique and made of letters, digits and
  // underscores.
  const char* name;
  // Called inside the test, so a file is encoded when its case runs and not while the table is
  // built at start-up.
  std::function<std::string()> make;
  // The picture after the layout's own losses: a grey or low-bit file is compared with a converted
  // copy of its source.
  Pixels expected;
  FileFormat format;
  // Not derived from the texels: dds_dxt1_partial_blocks expects true although its picture is
  // opaque.
  bool has_alpha;
  // Largest value MaxDifference may report. Left out, it is 0 and demands an exact match; the JPEG
  // cases set 2 or 4 because that coding is lossy.
  int tolerance = 0;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DecodeCase. Without it a failure would print the parameter as raw bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class ImageDecodeTable : public ::testing::TestWithParam<DecodeCase> {};

// The result and the face count are asserted because the comparison reads faces[0]; format and
// alpha are only expected, so a mismatch there still lets the texels be compared.
TEST_P(ImageDecodeTable, GivesBackTheTexels) {
  const DecodeCase& c = GetParam();
  SourceImage image;
  ASSERT_EQ(Decode(c.make(), &image), Result::kOk);
  EXPECT_EQ(image.file_format, c.format);
  EXPECT_EQ(image.has_alpha, c.has_alpha);
  ASSERT_EQ(image.faces.size(), 1u);
  // A negative value means the sizes do not match. It would slip through the tolerance check, so
  // it is tested on its own first.
  const int difference = MaxDifference(image.faces[0], c.expected);
  EXPECT_GE(difference, 0) << "size " << image.faces[0].width << "x" << image.faces[0].height;
  EXPECT_LE(difference, c.tolerance);
}

// Builds the expected picture for a format that drops bits. The loss becomes part of the expected
// texels, so these cases keep a tolerance of 0.
Pixels AsDds(DdsFormat format, const Pixels& pixels) {
  return Map(pixels, [format](uint32_t argb) { return DdsRoundTrip(format, argb); });
}

// The header size picks the BMP variant: 40 bytes is the plain information header, 12 the core
// header, and 56 and 124 are longer ones with room for an alpha mask.
BmpOptions Bmp(int bits, BmpCompression compression = BmpCompression::kRgb, uint32_t header = 40,
               bool top_down = false) {
  BmpOptions options;
  options.bits = bits;
  options.compression = compression;
  options.header_size = header;
  options.top_down = top_down;
  return options;
}

// Red takes the top 5 bits, green the middle 6 and blue the low 5. The alpha mask of zero declares
// no alpha, which is why the case using this expects has_alpha to be false.
BmpOptions Bmp565() {
  BmpOptions options = Bmp(16, BmpCompression::kBitFields);
  options.masks[0] = 0xF800, options.masks[1] = 0x07E0, options.masks[2] = 0x001F, options.masks[3] = 0;
  return options;
}

// The table copies the picture constants while it is initialised. Within one source file that
// follows the order of definition, so the constants have to stay above it.
const DecodeCase kDecodeCases[] = {
    {"png_rgba", [] { return WritePng(kGradient); }, kGradient, FileFormat::kPng, true},
    {"png_rgb", [] { return WritePng(kOpaque, {PngColour::kRgb}); }, kOpaque, FileFormat::kPng, false},
    {"png_grey", [] { return WritePng(kGradient, {PngColour::kGrey}); }, Map(kGradient, GreyOf), FileFormat::kPng,
     false},
    {"png_grey_alpha", [] { return WritePng(kGradient, {PngColour::kGreyAlpha}); }, Map(kGradient, GreyAlphaOf),
     FileFormat::kPng, true},
    {"png_palette_with_transparency", [] { return WritePng(kFewColours, {PngColour::kPalette}); }, kFewColours,
     FileFormat::kPng, true},
    {"png_palette_opaque", [] { return WritePng(kDecodedColours, {PngColour::kPalette}); }, kDecodedColours,
     FileFormat::kPng, false},
    {"png_16_bit",
     [] {
       // Channels are stored with 16 bits and must come back as the same 8-bit values.
       return WritePng(kGradient, {PngColour::kRgba, 16});
     },
     kGradient, FileFormat::kPng, true},
    {"png_interlaced",
     [] {
       return WritePng(kGradient, {PngColour::kRgba, 8, true});
     },
     kGradient, FileFormat::kPng, true},

    {"jpeg_colour", [] { return WriteJpeg(kBlocks); }, kBlocks, FileFormat::kJpg, false, 4},
    {"jpeg_grey",
     [] {
       // A grey JPEG has one channel and no colour conversion to lose precision in, hence the
       // tighter tolerance of 2.
       return WriteJpeg(kBlocks, {100, true});
     },
     Map(kBlocks, GreyOf), FileFormat::kJpg, false, 2},
    {"jpeg_progressive",
     [] {
       return WriteJpeg(kBlocks, {100, false, true});
     },
     kBlocks, FileFormat::kJpg, false, 4},

    {"tga_32_bottom_up", [] { return WriteTga(kGradient); }, kGradient, FileFormat::kTga, true},
    {"tga_24_top_down",
     [] {
       // The second 24 is the size of a colour map entry, which a true-colour file does not use;
       // it is given to reach the flags behind it.
       return WriteTga(kOpaque, {TgaKind::kTrueColour, 24, 24, false, true});
     },
     kOpaque, FileFormat::kTga, false},
    {"tga_32_right_to_left_with_id",
     [] {
       // The 9 bytes of image id sit between header and texels, so a reader that failed to skip
       // them would shift the whole picture.
       return WriteTga(kGradient, {TgaKind::kTrueColour, 32, 24, false, false, true, 9});
     },
     kGradient, FileFormat::kTga, true},
    {"tga_16_alpha_bit",
     [] {
       // The second colour has alpha 0 but full green and blue, so clearing the colour of
       // transparent texels would fail here.
       return WriteTga(Checker(13, 7, 3, 0xFFFF0000u, 0x0000FFFFu), {TgaKind::kTrueColour, 16});
     },
     Checker(13, 7, 3, 0xFFFF0000u, 0x0000FFFFu), FileFormat::kTga, true},
    {"tga_15",
     [] {
       return WriteTga(kPrimaries, {TgaKind::kTrueColour, 15});
     },
     kPrimaries, FileFormat::kTga, false},
    {"tga_32_run_length",
     [] {
       return WriteTga(kFewColours, {TgaKind::kTrueColour, 32, 24, true});
     },
     kFewColours, FileFormat::kTga, true},
    {"tga_24_run_length_mixed",
     [] {
       return WriteTga(kOpaque, {TgaKind::kTrueColour, 24, 24, true, true});
     },
     kOpaque, FileFormat::kTga, false},
    {"tga_mapped_24",
     [] {
       return WriteTga(kDecodedColours, {TgaKind::kColourMapped, 8, 24});
     },
     kDecodedColours, FileFormat::kTga, false},
    {"tga_mapped_32_run_length",
     [] {
       // The alpha of 0x80 lives in the 32-bit map entries, as the texels themselves are just
       // 8-bit indices.
       return WriteTga(kFewColours, {TgaKind::kColourMapped, 8, 32, true});
     },
     kFewColours, FileFormat::kTga, true},
    {"tga_grey",
     [] {
       return WriteTga(kOpaque, {TgaKind::kGrey, 8});
     },
     Map(kOpaque, GreyOf), FileFormat::kTga, false},
    {"tga_grey_alpha_run_length",
     [] {
       return WriteTga(kGradient, {TgaKind::kGrey, 16, 24, true});
     },
     Map(kGradient, GreyAlphaOf), FileFormat::kTga, true},

    {"bmp_24_bottom_up", [] { return WriteBmp(kOpaque); }, kOpaque, FileFormat::kBmp, false},
    {"bmp_24_top_down", [] { return WriteBmp(kOpaque, Bmp(24, BmpCompression::kRgb, 40, true)); }, kOpaque,
     FileFormat::kBmp, false},
    {"bmp_32_alpha_byte_ignored", [] { return WriteBmp(kGradient, Bmp(32)); }, Map(kGradient, Opaque), FileFormat::kBmp,
     false},
    {"bmp_32_bit_fields_v3_alpha", [] { return WriteBmp(kGradient, Bmp(32, BmpCompression::kBitFields, 56)); },
     kGradient, FileFormat::kBmp, true},
    {"bmp_32_bit_fields_v5", [] { return WriteBmp(kGradient, Bmp(32, BmpCompression::kBitFields, 124)); }, kGradient,
     FileFormat::kBmp, true},
    {"bmp_16_555", [] { return WriteBmp(kPrimaries, Bmp(16)); }, kPrimaries, FileFormat::kBmp, false},
    {"bmp_16_565_bit_fields", [] { return WriteBmp(kPrimaries, Bmp565()); }, kPrimaries, FileFormat::kBmp, false},
    {"bmp_8_palette", [] { return WriteBmp(kFineChecker, Bmp(8)); }, kFineChecker, FileFormat::kBmp, false},
    {"bmp_4_palette", [] { return WriteBmp(kDecodedColours, Bmp(4)); }, kDecodedColours, FileFormat::kBmp, false},
    {"bmp_1_palette", [] { return WriteBmp(kDecodedColours, Bmp(1)); }, kDecodedColours, FileFormat::kBmp, false},
    {"bmp_rle8_absolute", [] { return WriteBmp(kFineChecker, Bmp(8, BmpCompression::kRle8)); }, kFineChecker,
     FileFormat::kBmp, false},
    {"bmp_rle8_runs", [] { return WriteBmp(kDecodedColours, Bmp(8, BmpCompression::kRle8)); }, kDecodedColours,
     FileFormat::kBmp, false},
    {"bmp_rle4_absolute", [] { return WriteBmp(kFineChecker, Bmp(4, BmpCompression::kRle4)); }, kFineChecker,
     FileFormat::kBmp, false},
    {"bmp_rle4_runs", [] { return WriteBmp(kDecodedColours, Bmp(4, BmpCompression::kRle4)); }, kDecodedColours,
     FileFormat::kBmp, false},
    {"bmp_core_24", [] { return WriteBmp(kOpaque, Bmp(24, BmpCompression::kRgb, 12)); }, kOpaque, FileFormat::kBmp,
     false},
    {"bmp_core_8", [] { return WriteBmp(kDecodedColours, Bmp(8, BmpCompression::kRgb, 12)); }, kDecodedColours,
     FileFormat::kBmp, false},

    {"dds_a8r8g8b8", [] { return WriteDds({kGradient}); }, kGradient, FileFormat::kDds, true},
    {"dds_x8r8g8b8", [] { return WriteDds({kGradient}, {DdsFormat::kX8R8G8B8}); }, Map(kGradient, Opaque),
     FileFormat::kDds, false},
    {"dds_r8g8b8", [] { return WriteDds({kOpaque}, {DdsFormat::kR8G8B8}); }, kOpaque, FileFormat::kDds, false},
    {"dds_r5g6b5", [] { return WriteDds({kGradient}, {DdsFormat::kR5G6B5}); }, AsDds(DdsFormat::kR5G6B5, kGradient),
     FileFormat::kDds, false},
    {"dds_a1r5g5b5", [] { return WriteDds({kGradient}, {DdsFormat::kA1R5G5B5}); },
     AsDds(DdsFormat::kA1R5G5B5, kGradient), FileFormat::kDds, true},
    {"dds_a4r4g4b4", [] { return WriteDds({kGradient}, {DdsFormat::kA4R4G4B4}); },
     AsDds(DdsFormat::kA4R4G4B4, kGradient), FileFormat::kDds, true},
    {"dds_l8", [] { return WriteDds({kGradient}, {DdsFormat::kL8}); }, AsDds(DdsFormat::kL8, kGradient),
     FileFormat::kDds, false},
    {"dds_a8l8", [] { return WriteDds({kGradient}, {DdsFormat::kA8L8}); }, AsDds(DdsFormat::kA8L8, kGradient),
     FileFormat::kDds, true},
    {"dds_a8", [] { return WriteDds({kGradient}, {DdsFormat::kA8}); }, AsDds(DdsFormat::kA8, kGradient),
     FileFormat::kDds, true},
    {"dds_with_stored_mips",
     [] {
       // The file holds four levels, but the expected picture is the 37 x 23 top one.
       return WriteDds({kGradient}, {DdsFormat::kA8R8G8B8, 4});
     },
     kGradient, FileFormat::kDds, true},
    {"dds_dxt1_partial_blocks",
     [] {
       // 13 x 7 texels need 4 x 2 blocks, the last column and row only partly used. No block has
       // more than two colours, and both are exact in 5:6:5, so the result can be compared
       // exactly.
       return WriteDds({kPrimaries}, {DdsFormat::kDxt1, 3});
     },
     kPrimaries, FileFormat::kDds, true},
    {"dds_dxt1_transparent", [] { return WriteDds({Checker(8, 8, 2, 0xFFFF0000u, 0u)}, {DdsFormat::kDxt1}); },
     Checker(8, 8, 2, 0xFFFF0000u, 0u), FileFormat::kDds, true},
    {"dds_dxt3", [] { return WriteDds({Checker(12, 8, 2, 0x88FF0000u, 0xFF0000FFu)}, {DdsFormat::kDxt3}); },
     Checker(12, 8, 2, 0x88FF0000u, 0xFF0000FFu), FileFormat::kDds, true},
    {"dds_dxt5", [] { return WriteDds({Checker(12, 8, 2, 0x20FF0000u, 0xE00000FFu)}, {DdsFormat::kDxt5}); },
     Checker(12, 8, 2, 0x20FF0000u, 0xE00000FFu), FileFormat::kDds, true},
};

// The generator names each case after its row, as in
// Files/ImageDecodeTable.GivesBackTheTexels/png_rgba, instead of a bare index.
INSTANTIATE_TEST_SUITE_P(Files, ImageDecodeTable, ::testing::ValuesIn(kDecodeCases),
                         [](const ::testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

TEST(ImageDecodeCube, SixFacesInFileOrder) {
  std::vector<Pixels> faces;
  // Red runs 0, 40, 80 up to 200, so swapped or repeated faces show as a difference.
  for (uint32_t i = 0; i < 6; ++i) faces.push_back(Checker(8, 8, 2, 0xFF000000u | (i * 40) << 16, 0xFF00FF00u));
  SourceImage image;
  // DDS stores a face's whole chain before the next face. With four levels that is 64 + 16 + 4 + 1
  // = 85 texels, or 340 bytes, to step over each time.
  ASSERT_EQ(Decode(WriteDds(faces, {DdsFormat::kA8R8G8B8, 4}), &image), Result::kOk);
  ASSERT_EQ(image.faces.size(), 6u);
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(MaxDifference(image.faces[i], faces[i]), 0) << "face " << i;
}

TEST(ImageDecodeBmpRunLength, DeltaSkipsKeepPaletteEntryZero) {
  // 4 x 2 RLE8: first row "1 1", then a delta of (1, 1) to the second row, "1", end.
  std::string bmp = WriteBmp(Checker(4, 2, 1, 0xFF000000u, 0xFFFFFFFFu), Bmp(8, BmpCompression::kRle8));
  // Bytes 10 to 13 of a BMP give the offset of the texel data. The low two are enough for a file
  // this small, and the casts keep a signed char from spreading its sign bit.
  const uint32_t offset = static_cast<uint8_t>(bmp[10]) | static_cast<uint8_t>(bmp[11]) << 8;
  // Keeps the headers and palette and drops the encoded rows, which the hand-written ones replace.
  bmp.resize(offset);
  // The length is passed because the data contains zero bytes, at which a plain C string would
  // end. The delta 00 02 01 01 moves from x = 2 in the first row to x = 3 in the second.
  bmp += std::string("\x02\x01\x00\x02\x01\x01\x01\x01\x00\x01", 10);
  SourceImage image;
  ASSERT_EQ(Decode(bmp, &image), Result::kOk);
  const d3dximage::Picture& picture = image.faces[0];
  // Palette: entry 0 black, entry 1 white. The file's first row is the bottom row.
  EXPECT_EQ(picture.At(0, 1), 0xFFFFFFFFu);
  EXPECT_EQ(picture.At(1, 1), 0xFFFFFFFFu);
  // Skipped by the delta, so it shows entry 0, as do the first three texels of the other row.
  EXPECT_EQ(picture.At(2, 1), 0xFF000000u);
  EXPECT_EQ(picture.At(3, 0), 0xFFFFFFFFu);
  EXPECT_EQ(picture.At(0, 0), 0xFF000000u);
}

}  // namespace
