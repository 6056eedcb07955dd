// Reads back what an X window shows, writes it as a PNG and says what it holds, so a test
// that drives the programs from outside can tell a drawn screen from an empty one:
//
//   windowshot <window id> <out.png> [--region X Y W H] [--compare <earlier.png>]
//
// prints one line: "distinct <colours> dominant <share of the most common colour>" and,
// with --compare, " changed <share of the pixels that differ from the earlier shot>".
// The region limits the figures (not the picture) to a part of the window.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Rows are packed without padding, so pixel (x, y) starts at byte (y * width + x) * 3.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;  // three bytes a pixel, row by row
};

// A negative width stands for the whole picture; Clip replaces it with the real size.
struct Area {
  int x = 0, y = 0, width = -1, height = -1;
};

// Cuts one colour out of a pixel and scales it to 0..255. With mask 0xF800 and pixel 0x8000, shift
// is 11, value 16 and top 31, which gives 16 * 255 / 31 = 131.
unsigned Channel(unsigned long pixel, unsigned long mask) {
  // An empty mask has no lowest set bit for the loop below to find.
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  unsigned long value = (pixel & mask) >> shift;
  unsigned long top = mask >> shift;
  return static_cast<unsigned>(value * 255 / top);
}

bool Capture(const char* id_text, Picture* picture) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "windowshot: no X display\n");
    return false;
  }
  // Base 0 accepts the id in decimal or, with a 0x prefix, in hexadecimal.
  Window window = std::strtoul(id_text, nullptr, 0);
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) == 0) {
    std::fprintf(stderr, "windowshot: no window %s\n", id_text);
    XCloseDisplay(display);
    return false;
  }
  XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (image == nullptr) {
    std::fprintf(stderr, "windowshot: window %s cannot be read\n", id_text);
    XCloseDisplay(display);
    return false;
  }
  picture->width = attributes.width;
  picture->height = attributes.height;
  picture->rgb.resize(static_cast<size_t>(picture->width) * picture->height * 3);
  unsigned char* out = picture->rgb.data();
  for (int y = 0; y < picture->height; ++y) {
    for (int x = 0; x < picture->width; ++x) {
      // XGetPixel hides the image's byte order and pixel size; the image's own masks then tell
      // where each colour sits.
      unsigned long pixel = XGetPixel(image, x, y);
      *out++ = static_cast<unsigned char>(Channel(pixel, image->red_mask));
      *out++ = static_cast<unsigned char>(Channel(pixel, image->green_mask));
      *out++ = static_cast<unsigned char>(Channel(pixel, image->blue_mask));
    }
  }
  // The colours are already copied into the picture, so the image and its pixel data can go before
  // the display closes.
  XDestroyImage(image);
  XCloseDisplay(display);
  return true;
}

bool WritePng(const Picture& picture, const char* path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width);
  image.height = static_cast<png_uint_32>(picture.height);
  image.format = PNG_FORMAT_RGB;
  if (png_image_write_to_file(&image, path, 0, picture.rgb.data(), 0, nullptr) == 0) {
    std::fprintf(stderr, "windowshot: cannot write %s: %s\n", path, image.message);
    return false;
  }
  return true;
}

// Reads in two steps: the header gives the size, then the pixels are decoded into a buffer made to
// fit. On failure the picture may be partly filled, so the caller must not use it.
bool ReadPng(const char* path, Picture* picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path) == 0) return false;
  // Set before PNG_IMAGE_SIZE, which computes the buffer size from the format, and before the
  // finishing call, which converts the file's pixels to it.
  image.format = PNG_FORMAT_RGB;
  picture->width = static_cast<int>(image.width);
  picture->height = static_cast<int>(image.height);
  picture->rgb.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, picture->rgb.data(), 0, nullptr) != 0;
}

// Packs a pixel as 0xRRGGBB, so bytes 1, 2, 3 become 0x010203. The coordinates are not checked;
// Describe stays in range because its region went through Clip.
unsigned PixelAt(const Picture& picture, int x, int y) {
  const unsigned char* p = &picture.rgb[(static_cast<size_t>(y) * picture.width + x) * 3];
  return (static_cast<unsigned>(p[0]) << 16) | (static_cast<unsigned>(p[1]) << 8) | p[2];
}

// Fits the region to the picture. In a picture 100 wide, x 80 with width 50 is cut to width 20; x
// 120 gives -20, which the last checks raise to 0, an empty region.
Area Clip(Area region, const Picture& picture) {
  if (region.width < 0) region = Area{0, 0, picture.width, picture.height};
  if (region.x < 0) region.x = 0;
  if (region.y < 0) region.y = 0;
  if (region.x + region.width > picture.width) region.width = picture.width - region.x;
  if (region.y + region.height > picture.height) region.height = picture.height - region.y;
  if (region.width < 0) region.width = 0;
  if (region.height < 0) region.height = 0;
  return region;
}

// Counts each colour in the region and prints the figures. Three white pixels and one black one
// give "distinct 2 dominant 0.7500". An empty region reports a dominant share of 1.
void Describe(const Picture& picture, Area region, const Picture* earlier) {
  std::unordered_map<unsigned, long> counts;
  long changed = 0, total = 0, most = 0;
  // Shots of different sizes are not compared pixel by pixel, as the same coordinates could lie
  // outside the earlier one; they count as wholly changed.
  const bool comparable = earlier != nullptr && earlier->width == picture.width && earlier->height == picture.height;
  for (int y = region.y; y < region.y + region.height; ++y) {
    for (int x = region.x; x < region.x + region.width; ++x) {
      const unsigned pixel = PixelAt(picture, x, y);
      // The reference lets the new count update the running maximum at once, so no second pass
      // over the map is needed.
      long& count = ++counts[pixel];
      if (count > most) most = count;
      if (comparable && PixelAt(*earlier, x, y) != pixel) ++changed;
      ++total;
    }
  }
  std::printf("distinct %zu dominant %.4f", counts.size(), total == 0 ? 1.0 : static_cast<double>(most) / total);
  if (earlier != nullptr)
    std::printf(" changed %.4f", comparable && total > 0 ? static_cast<double>(changed) / total : 1.0);
  std::printf("\n");
}

}  // namespace

// Exits with 2 for bad arguments, 1 when a shot cannot be captured, written or read back, and 0
// otherwise.
int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: windowshot <window id> <out.png> [--region X Y W H] [--compare <earlier.png>]\n");
    return 2;
  }
  Area region;
  const char* compare = nullptr;
  for (int i = 3; i < argc; ++i) {
    // The option counts only with all four numbers behind it; otherwise it falls through to the
    // unknown-argument message.
    if (std::strcmp(argv[i], "--region") == 0 && i + 4 < argc) {
      region = Area{std::atoi(argv[i + 1]), std::atoi(argv[i + 2]), std::atoi(argv[i + 3]), std::atoi(argv[i + 4])};
      i += 4;
    } else if (std::strcmp(argv[i], "--compare") == 0 && i + 1 < argc) {
      compare = argv[++i];
    } else {
      std::fprintf(stderr, "windowshot: unknown argument %s\n", argv[i]);
      return 2;
    }
  }
  Picture picture, earlier;
  // The new shot is written before the earlier one is read, so the two paths must differ or the
  // shot is compared with itself.
  if (!Capture(argv[1], &picture) || !WritePng(picture, argv[2])) return 1;
  if (compare != nullptr && !ReadPng(compare, &earlier)) {
    std::fprintf(stderr, "windowshot: cannot read %s\n", compare);
    return 1;
  }
  Describe(picture, Clip(region, picture), compare != nullptr ? &earlier : nullptr);
  return 0;
}
