// Broken files fail with kInvalidData and leave the caller's image as it was: truncated
// data, sizes that are zero, too large or out of range, and headers that state more
// than the file holds.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "picture_compare.h"

using d3dximage::Result;
using d3dximage::SourceImage;
using namespace imagegen;

namespace {

// Breaks files made by the generator, by cutting them short or overwriting header fields, and
// checks how decoding fails. A table of named makers feeds one parameterised test, which decodes
// into an image holding a marker texel and looks at both the result and the marker. Separate tests
// cover missing data and the prefixes of small files. The makers read the two shared pictures
// here, and run only when their test does.
const Pixels kPicture = Gradient(37, 23, true);
const Pixels kTwoColours = Checker(21, 11, 4, 0xFFFFFFFFu, 0xFF000000u);

// The size must be below the length: resize would pad a shorter string with zeros instead of
// cutting it.
std::string Cut(std::string bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

// Overwrites in place and never grows the string, so at + 4 must lie within it. The value goes in
// with the machine's byte order, which matches the little-endian header fields on a little-endian
// processor.
std::string Put32(std::string bytes, size_t at, uint32_t value) {
  memcpy(&bytes[at], &value, 4);
  return bytes;
}

std::string Put16(std::string bytes, size_t at, uint16_t value) {
  memcpy(&bytes[at], &value, 2);
  return bytes;
}

std::string PutByte(std::string bytes, size_t at, uint8_t value) {
  bytes[at] = static_cast<char>(value);
  return bytes;
}

BmpOptions BmpBits(int bits, BmpCompression compression = BmpCompression::kRgb) {
  BmpOptions options;
  options.bits = bits;
  options.compression = compression;
  return options;
}

// Byte offsets inside the files the generator writes.
constexpr size_t kBmpPixelOffset = 10, kBmpWidth = 18, kBmpHeight = 22, kBmpCompression = 30, kBmpColoursUsed = 46,
                 kBmpRedMask = 54;
constexpr size_t kTgaMapType = 1, kTgaImageType = 2, kTgaMapLength = 5, kTgaWidth = 12, kTgaBits = 16;
constexpr size_t kDdsHeaderSize = 4, kDdsHeight = 12, kDdsWidth = 16, kDdsMipCount = 28, kDdsFourCc = 84,
                 kDdsBitCount = 88, kDdsRedMask = 92, kDdsCaps2 = 112;

struct BrokenCase {
  const char* name;
  std::function<std::string()> make;
};

// GoogleTest finds this by argument type and prints the case's name instead of the raw bytes of
// the struct.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

// The names become part of the test names, so each must be unique and hold only letters, digits
// and underscores.
const BrokenCase kCases[] = {
    {"unknown_bytes", [] { return std::string("just some text, no picture"); }},

    {"png_signature_only", [] { return Cut(WritePng(kPicture), 8); }},
    {"png_cut_in_header", [] { return Cut(WritePng(kPicture), 20); }},
    {"png_cut_in_data",
     [] {
       std::string png = WritePng(kPicture);
       return Cut(png, png.size() / 2);
     }},
    {"png_data_checksum_wrong",
     [] {
       std::string png = WritePng(kPicture);
       // XOR with a nonzero value changes the byte whatever it was; a fixed value might happen to
       // equal it and leave the file whole.
       return PutByte(png, png.size() / 2, png[png.size() / 2] ^ 0x55);
     }},
    {"png_too_wide", [] { return WritePng(Pixels(d3dximage::kMaxTextureSize + 1, 1, 0xFF000000u)); }},

    {"jpeg_cut_in_header", [] { return Cut(WriteJpeg(kPicture), 40); }},
    {"jpeg_cut_in_data",
     [] {
       std::string jpeg = WriteJpeg(kPicture);
       return Cut(jpeg, jpeg.size() * 2 / 3);
     }},
    {"jpeg_progressive_cut",
     [] {
       std::string jpeg = WriteJpeg(kPicture, {90, false, true});
       return Cut(jpeg, jpeg.size() / 2);
     }},

    {"tga_cut_in_header", [] { return Cut(WriteTga(kPicture), 10); }},
    {"tga_cut_in_pixels",
     [] {
       std::string tga = WriteTga(kPicture);
       return Cut(tga, tga.size() - 1);
     }},
    {"tga_run_length_cut",
     [] {
       std::string tga = WriteTga(kPicture, {TgaKind::kTrueColour, 32, 24, true});
       return Cut(tga, tga.size() - 3);
     }},
    {"tga_zero_width", [] { return Put16(WriteTga(kPicture), kTgaWidth, 0); }},
    {"tga_too_wide", [] { return Put16(WriteTga(kPicture), kTgaWidth, d3dximage::kMaxTextureSize + 1); }},
    {"tga_unknown_type", [] { return PutByte(WriteTga(kPicture), kTgaImageType, 5); }},
    {"tga_unknown_bits", [] { return PutByte(WriteTga(kPicture), kTgaBits, 12); }},
    {"tga_mapped_without_map",
     [] {
       return PutByte(WriteTga(kTwoColours, {TgaKind::kColourMapped, 8}), kTgaMapType, 0);
     }},
    {"tga_index_outside_map",
     [] {
       // The map is said to hold one entry while the picture uses two colours, so index 1 points
       // beyond it.
       return Put16(WriteTga(kTwoColours, {TgaKind::kColourMapped, 8}), kTgaMapLength, 1);
     }},
    {"tga_run_length_claims_more_than_data",
     [] {
       std::string tga = WriteTga(Pixels(4, 4, 0xFF000000u), {TgaKind::kTrueColour, 32, 24, true});
       // The 16 texels are restated as 8000 x 8000, which is 64,000,000. The height is the 16-bit
       // field straight after the width, hence the + 2.
       return Put16(Put16(tga, kTgaWidth, 8000), kTgaWidth + 2, 8000);
     }},

    {"bmp_cut_in_header", [] { return Cut(WriteBmp(kPicture), 30); }},
    {"bmp_cut_in_pixels",
     [] {
       std::string bmp = WriteBmp(kPicture);
       return Cut(bmp, bmp.size() - 4);
     }},
    {"bmp_pixels_beyond_the_end", [] { return Put32(WriteBmp(kPicture), kBmpPixelOffset, 1u << 30); }},
    {"bmp_zero_width", [] { return Put32(WriteBmp(kPicture), kBmpWidth, 0); }},
    {"bmp_negative_width", [] { return Put32(WriteBmp(kPicture), kBmpWidth, static_cast<uint32_t>(-37)); }},
    {"bmp_zero_height", [] { return Put32(WriteBmp(kPicture), kBmpHeight, 0); }},
    {"bmp_most_negative_height", [] { return Put32(WriteBmp(kPicture), kBmpHeight, 0x80000000u); }},
    {"bmp_too_wide", [] { return Put32(WriteBmp(kPicture), kBmpWidth, d3dximage::kMaxTextureSize + 1); }},
    {"bmp_unknown_compression", [] { return Put32(WriteBmp(kPicture), kBmpCompression, 5); }},
    {"bmp_unknown_header_size", [] { return Put32(WriteBmp(kPicture), 14, 44); }},
    {"bmp_palette_beyond_the_end",
     [] {
       std::string bmp = WriteBmp(kTwoColours, BmpBits(8));
       // The cut leaves 100 bytes after the 14-byte file header and the 40-byte info header, while
       // 256 palette entries of four bytes need 1024.
       return Cut(Put32(bmp, kBmpColoursUsed, 256), 14 + 40 + 100);
     }},
    {"bmp_broken_bit_field",
     [] { return Put32(WriteBmp(kPicture, BmpBits(32, BmpCompression::kBitFields)), kBmpRedMask, 0x00F0F000u); }},
    {"bmp_rle_top_down",
     [] {
       // A negative height means rows stored from the top down. The row count stays at the
       // picture's own 11, so only the direction is wrong for a run-length file.
       return Put32(WriteBmp(kTwoColours, BmpBits(8, BmpCompression::kRle8)), kBmpHeight, static_cast<uint32_t>(-11));
     }},
    {"bmp_rle_without_end",
     [] {
       std::string bmp = WriteBmp(kTwoColours, BmpBits(8, BmpCompression::kRle8));
       // The end-of-bitmap mark of RLE8 is two bytes long, the length of this cut.
       return Cut(bmp, bmp.size() - 2);
     }},
    {"bmp_rle_absolute_run_cut",
     [] {
       // With squares of one texel no two neighbours in a row are equal, so there is no run of one
       // colour to pack.
       std::string bmp = WriteBmp(Checker(21, 11, 1, 0xFF112233u, 0xFFA0B0C0u), BmpBits(8, BmpCompression::kRle8));
       // The low two bytes of the offset are joined, lowest first: 1078 is stored as 36 04 in hex,
       // giving 0x36 | 0x04 << 8. The casts keep a char of 0x80 or more from being sign-extended.
       const uint32_t offset =
           static_cast<uint8_t>(bmp[kBmpPixelOffset]) | static_cast<uint8_t>(bmp[kBmpPixelOffset + 1]) << 8;
       return Cut(bmp, offset + 10);
     }},

    {"dds_cut_in_header", [] { return Cut(WriteDds({kPicture}), 60); }},
    {"dds_cut_in_pixels",
     [] {
       std::string dds = WriteDds({kPicture});
       return Cut(dds, dds.size() - 1);
     }},
    {"dds_wrong_header_size", [] { return Put32(WriteDds({kPicture}), kDdsHeaderSize, 100); }},
    {"dds_zero_height", [] { return Put32(WriteDds({kPicture}), kDdsHeight, 0); }},
    {"dds_too_wide", [] { return Put32(WriteDds({kPicture}), kDdsWidth, d3dximage::kMaxTextureSize + 1); }},
    {"dds_more_mips_than_the_chain",
     [] {
       // A 37 x 23 picture halves through widths 37, 18, 9, 4, 2 and 1, so no chain for it has
       // more than six levels.
       return Put32(WriteDds({kPicture}, {DdsFormat::kA8R8G8B8, 2}), kDdsMipCount, 40);
     }},
    {"dds_mips_beyond_the_end",
     [] {
       // Six levels is the full chain for this size, so the count itself is plausible and the file
       // has to fail for the bytes it lacks.
       return Put32(WriteDds({kPicture}, {DdsFormat::kA8R8G8B8, 2}), kDdsMipCount, 6);
     }},
    {"dds_unknown_four_cc", [] { return Put32(WriteDds({kPicture}, {DdsFormat::kDxt5}), kDdsFourCc, 0x32545844u); }},
    {"dds_odd_bit_count", [] { return Put32(WriteDds({kPicture}), kDdsBitCount, 12); }},
    {"dds_mask_beyond_bit_count",
     [] { return Put32(WriteDds({kPicture}, {DdsFormat::kR5G6B5}), kDdsRedMask, 0xF80000u); }},
    {"dds_cube_missing_faces",
     [] {
       std::vector<Pixels> faces(6, Pixels(8, 8, 0xFF00FF00u));
       // The pixels of all six faces are in the file; only the flags are changed.
       return Put32(WriteDds(faces), kDdsCaps2, 0x200 | 0x400 | 0x800);
     }},
    {"dds_cube_faces_cut",
     [] {
       std::string dds = WriteDds(std::vector<Pixels>(6, Pixels(8, 8, 0xFF00FF00u)));
       // Takes off 256 bytes, one whole 8 x 8 face at four bytes a texel, so the data ends neatly
       // after the fifth face.
       return Cut(dds, dds.size() - 8 * 8 * 4);
     }},
    {"dds_volume", [] { return Put32(WriteDds({kPicture}), kDdsCaps2, 0x200000); }},
};

class ImageBrokenTable : public ::testing::TestWithParam<BrokenCase> {};

// The marker face shows up a decoder that clears or fills the image before it knows the file is
// good. The face count is asserted, not just expected, because the last line indexes the first
// face.
TEST_P(ImageBrokenTable, FailsAndLeavesTheImage) {
  SourceImage image;
  image.faces.emplace_back(1, 1);
  image.faces[0].Set(0, 0, 0x12345678u);
  EXPECT_EQ(Decode(GetParam().make(), &image), Result::kInvalidData);
  ASSERT_EQ(image.faces.size(), 1u);
  EXPECT_EQ(image.faces[0].At(0, 0), 0x12345678u);
}

INSTANTIATE_TEST_SUITE_P(Files, ImageBrokenTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

// No bytes at all is the caller's mistake and gives kInvalidCall, unlike broken bytes. The null
// pointer comes with a nonzero size and the zero size with a real pointer, so each condition is
// tested by itself.
TEST(ImageBrokenArguments, NoDataIsAnInvalidCall) {
  SourceImage image;
  EXPECT_EQ(d3dximage::DecodeImage(nullptr, 10, &image), Result::kInvalidCall);
  EXPECT_EQ(d3dximage::DecodeImage("x", 0, &image), Result::kInvalidCall);
  d3dximage::TextureImage texture;
  EXPECT_EQ(d3dximage::BuildTexture("x", 0, {}, &texture), Result::kInvalidCall);
}

// Every prefix of a small file of each family fails cleanly (the sanitizers watch the reads).
TEST(ImageBrokenPrefixes, EveryCutOfEachFamilyFails) {
  // Kept tiny because every length is decoded in turn, so the work grows with the square of the
  // file size.
  const Pixels small = Gradient(5, 3, true);
  const std::string files[] = {WritePng(small), WriteJpeg(small), WriteTga(small, {TgaKind::kTrueColour, 32, 24, true}),
                               WriteBmp(small, BmpBits(32, BmpCompression::kBitFields)),
                               WriteDds({small}, {DdsFormat::kDxt5})};
  for (const std::string& file : files) {
    // Starts at 1, since a size of zero is an invalid call and not a broken file, and stops one
    // byte short of the whole file, which would decode.
    for (size_t size = 1; size < file.size(); ++size) {
      SourceImage image;
      // A copy of its own ends where the cut does, so a read past the cut leaves the string;
      // passing a smaller size over the whole file would hide it.
      const std::string prefix = file.substr(0, size);
      EXPECT_NE(Decode(prefix, &image), Result::kOk) << "file of " << file.size() << " bytes cut to " << size;
    }
  }
}

}  // namespace
