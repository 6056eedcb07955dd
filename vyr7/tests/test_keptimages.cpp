// What parsed files share: the same bytes under the same flags, and nothing else.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vyrkeptimages.h"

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

struct Loads {
  vyr::KeptImages kept{&DestroySource};
  int parses = 0;

  User* Load(const std::string& image, DWORD flags, bool* shared) {
    return static_cast<User*>(kept.Use(
        image, flags, [&] { return static_cast<void*>(new int(++parses)); },
        [](void* source) { return static_cast<void*>(new User{source}); }, &DropUser, shared));
  }
};

// Images of every size class the lookup treats apart (short ones, long ones) that differ
// in one byte only, wherever it lies, are parsed apart; the same bytes again share.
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
      EXPECT_EQ(loads.parses, 3);
      EXPECT_EQ(loads.kept.Count(), 3u);
      for (User* user : {first, different, again, flagged}) {
        loads.kept.Release(user);
        DropUser(user);
      }
      EXPECT_EQ(g_destroyed, 3);
    }
  }
}

}  // namespace
