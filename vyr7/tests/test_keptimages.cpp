// What parsed files share: the same bytes read by the same format's reader under the
// same flags, and nothing else.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "modelwriter.h"
#include "vyr.h"
#include "vyrkeptimagesinternal.h"
#include "vyrvan.h"
#include "vyrwriters.h"

namespace {

int g_destroyed = 0;
void DestroySource(void* source) {
  ++g_destroyed;
  delete static_cast<int*>(source);
}

// Each parse makes a source of its own number; each load is a user of its own that
// names the source it reads.
struct User {
  void* source;
};
void DropUser(void* user) { delete static_cast<User*>(user); }

// Two formats' readers, each making a source of the next number, the other format's
// negative.
int g_parses = 0;
int ReadOneFormat(void** out, const void*, DWORD, DWORD) {
  *out = new int(++g_parses);
  return 1;
}
int ReadAnotherFormat(void** out, const void*, DWORD, DWORD) {
  *out = new int(-++g_parses);
  return 1;
}

struct Loads {
  Loads() { g_parses = 0; }
  vyr::KeptImages kept{&DestroySource};

  User* Load(const std::string& image, DWORD flags, bool* shared, vyr::KeptImages::Parser parser = &ReadOneFormat) {
    return static_cast<User*>(kept.Use(
        image, parser, flags, flags, [](void* source) { return static_cast<void*>(new User{source}); }, &DropUser,
        shared));
  }
};

// Images of every size class the lookup treats apart (short ones, long ones) that differ
// in one byte only, wherever it lies, are parsed apart; the same bytes again share, but
// not under other flags nor by another format's reader.
TEST(KeptImages, BytesAlikeButForOneAreParsedApartAndTheSameBytesShare) {
  const size_t sizes[] = {16, 700, 5000};
  for (size_t size : sizes) {
    std::string image(size, '\0');
    for (size_t at = 0; at < size; ++at) image[at] = static_cast<char>(at * 7);
    std::vector<size_t> places = {0, size / 2, size / 2 + 3, size - 1};
    for (size_t place : places) {
      SCOPED_TRACE(std::to_string(size) + " bytes, differing at " + std::to_string(place));
      g_destroyed = 0;
      Loads loads;
      std::string other = image;
      other[place] = static_cast<char>(other[place] ^ 0x40);
      bool shared = true;
      User* first = loads.Load(image, 0, &shared);
      EXPECT_FALSE(shared);
      User* different = loads.Load(other, 0, &shared);
      EXPECT_FALSE(shared);
      EXPECT_NE(first->source, different->source);
      User* again = loads.Load(image, 0, &shared);
      EXPECT_TRUE(shared);
      EXPECT_EQ(again->source, first->source);
      User* flagged = loads.Load(image, 1, &shared);
      EXPECT_FALSE(shared) << "other flags parse anew";
      User* read_otherwise = loads.Load(image, 0, &shared, &ReadAnotherFormat);
      EXPECT_FALSE(shared) << "another reader parses anew";
      EXPECT_LT(*static_cast<int*>(read_otherwise->source), 0) << "the reader the source is kept under parses it";
      EXPECT_EQ(g_parses, 4);
      EXPECT_EQ(loads.kept.Count(), 4u);
      for (User* user : {first, different, again, flagged, read_otherwise}) {
        loads.kept.Release(user);
        DropUser(user);
      }
      EXPECT_EQ(g_destroyed, 4);
    }
  }
}

// Long files of one length that differ only in their middle hash apart: the sample's
// words spread over the whole file, so every sixteenth of it, the middle ones included,
// holds a byte whose change changes the hash (a hash of the first words only would
// collide, and every such file would be compared whole with every other).
TEST(SampledHash, SameLengthFilesDifferingInTheMiddleHashApartTable) {
  const size_t sizes[] = {64 * 1024, 256 * 1024 + 5};
  for (size_t size : sizes) {
    std::string file(size, '\0');
    for (size_t at = 0; at < size; ++at) file[at] = static_cast<char>(at * 13 + (at >> 9));
    const size_t hash = vyr::SampledHash(file);
    const size_t stretch = size / 16;
    for (size_t begin = 0; begin + stretch <= size; begin += stretch) {
      SCOPED_TRACE(std::to_string(size) + " bytes, from " + std::to_string(begin));
      bool hashed_apart = false;
      for (size_t at = begin; at < begin + stretch && !hashed_apart; ++at) {
        file[at] = static_cast<char>(file[at] ^ 0x5A);
        hashed_apart = vyr::SampledHash(file) != hash;
        file[at] = static_cast<char>(file[at] ^ 0x5A);
      }
      EXPECT_TRUE(hashed_apart);
    }
  }
}

// Bytes one loader has read (and keeps) are still refused by the other loader of their
// kind, as they are before any load.
TEST(KeptImages, BytesOneLoaderKeptAreRefusedByTheOtherLoaderOfTheirKindTable) {
  using Load = int (*)(void** out, __KZZGA* archive, const char* file_name, DWORD load_flags);
  const vyrwriters::Animation walk{"walk", {{"idle", 0, 4800, {}}}};
  const vyrwriters::Bytes van = vyrwriters::WriteVan(walk);
  const vyrwriters::Bytes vax = vyrwriters::WriteVax(walk);
  modelwriter::Model model = modelwriter::SampleModel(30, 36, false, 3);
  const std::string vmh = modelwriter::WriteVmh(model);
  model.frames[0].type = 0;
  const std::string vmx = modelwriter::WriteVmx(model);
  struct Case {
    const char* name;
    std::string bytes;
    Load own;
    Load other;
    int (*close)(void*);
  };
  const Case cases[] = {
      {"VAN by VAX", {van.begin(), van.end()}, &VYRLoadVAN, &VYRLoadVAX, &VYRCloseVAN},
      {"VAX by VAN", {vax.begin(), vax.end()}, &VYRLoadVAX, &VYRLoadVAN, &VYRCloseVAN},
      {"VMH by VMX", vmh, &VYRLoadVMH, &VYRLoadVMX, &VYRCloseVMH},
      {"VMX by VMH", vmx, &VYRLoadVMX, &VYRLoadVMH, &VYRCloseVMH},
  };
  const std::string path = testing::TempDir() + "kept_image_file";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    fwrite(c.bytes.data(), 1, c.bytes.size(), file);
    fclose(file);
    void* refused = nullptr;
    EXPECT_EQ(c.other(&refused, nullptr, path.c_str(), 0), 0) << "before any load";
    void* loaded = nullptr;
    ASSERT_EQ(c.own(&loaded, nullptr, path.c_str(), 0), 1);
    EXPECT_EQ(c.other(&refused, nullptr, path.c_str(), 0), 0) << "while its own loader keeps it";
    if (refused != nullptr) c.close(refused);
    c.close(loaded);
  }
  remove(path.c_str());
}

}  // namespace
