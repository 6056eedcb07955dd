// Pictures decoded ahead on the decoding thread: a texture built of the same bytes later
// takes the picture and comes out as a plain build makes it, failures included; one the
// thread has not begun is taken back and built as usual. A process that may run on one
// processor only decodes nothing ahead.
#include <gtest/gtest.h>
#include <sched.h>

#include <string>
#include <vector>

#include "d3dximage.h"
#include "imagegen.h"

using namespace d3dximage;

namespace {

constexpr uint32_t kAheadKey = 0xFFFF00FFu;

std::string ArtworkPng(uint32_t width, uint32_t height, uint32_t seed) {
  return imagegen::WritePng(imagegen::WithKey(imagegen::Artwork(width, height, seed), kAheadKey, 7));
}

struct BuildOutcome {
  Result result = Result::kOk;
  TextureImage image;
};

BuildOutcome BuildFrom(const std::string& file, const TextureRequest& request) {
  BuildOutcome built;
  built.result = BuildTexture(file.data(), file.size(), request, &built.image);
  return built;
}

bool TakenAhead(const std::string& file) {
  Result result;
  SourceImage image;
  return TakeDecodedAhead(file.data(), file.size(), &result, &image);
}

void ExpectSameBuild(const BuildOutcome& plain, const BuildOutcome& ahead, const std::string& what) {
  ASSERT_EQ(ahead.result, plain.result) << what;
  EXPECT_EQ(ahead.image.format, plain.image.format) << what;
  ASSERT_EQ(ahead.image.faces.size(), plain.image.faces.size()) << what;
  for (size_t face = 0; face < plain.image.faces.size(); ++face) {
    ASSERT_EQ(ahead.image.faces[face].size(), plain.image.faces[face].size()) << what;
    for (size_t level = 0; level < plain.image.faces[face].size(); ++level) {
      const d3dximage::Picture& a = ahead.image.faces[face][level];
      const d3dximage::Picture& p = plain.image.faces[face][level];
      EXPECT_TRUE(a.width == p.width && a.height == p.height && a.texels == p.texels)
          << what << ", level " << level;
    }
  }
}

// The thread's tests run as on a machine with several processors, whatever this one has.
class DecodeAheadTest : public testing::Test {
 protected:
  void SetUp() override { TestSetProcessorCount(2); }
  void TearDown() override {
    ForgetDecodedAhead();
    TestSetProcessorCount(0);
  }
};

TEST_F(DecodeAheadTest, ATextureOfBytesDecodedAheadIsThePlainBuildAndUsesThePictureUp) {
  TextureRequest keyed;  // a size that is resampled, the whole chain, a colour key
  keyed.color_key = kAheadKey;
  struct Case {
    const char* what;
    std::string file;
    TextureRequest request;
  };
  std::string cut = ArtworkPng(40, 24, 3);
  cut.resize(cut.size() / 2);
  const Case cases[] = {
      {"keyed, resampled, chained", ArtworkPng(40, 24, 1), keyed},
      {"one level", ArtworkPng(64, 64, 2), TextureRequest{64, 64, 1}},
      {"a file cut short", cut, {}},
      {"no picture at all", "no picture here", {}},
  };
  for (const Case& c : cases) {
    const BuildOutcome plain = BuildFrom(c.file, c.request);
    DecodeAhead(c.file.data(), c.file.size());
    FinishDecodingAhead();
    ExpectSameBuild(plain, BuildFrom(c.file, c.request), c.what);
    EXPECT_FALSE(TakenAhead(c.file)) << c.what << ": the build took the picture";
  }
}

// Built in reverse while the thread works forwards: some are taken back, some waited
// for, some ready; all come out as plain builds.
TEST_F(DecodeAheadTest, ManyFilesComeOutWhicheverOrderTheyAreBuiltIn) {
  std::vector<std::string> files;
  std::vector<BuildOutcome> plain;
  for (uint32_t seed = 0; seed < 12; ++seed) {
    files.push_back(ArtworkPng(48 + seed, 32, seed));
    plain.push_back(BuildFrom(files.back(), {}));
  }
  for (const std::string& file : files) DecodeAhead(file.data(), file.size());
  for (size_t i = files.size(); i-- > 0;) ExpectSameBuild(plain[i], BuildFrom(files[i], {}), "file " + std::to_string(i));
  FinishDecodingAhead();
  for (const std::string& file : files) EXPECT_FALSE(TakenAhead(file)) << "each one taken once";
}

TEST_F(DecodeAheadTest, BytesHandedTwiceDecodeOnceAndForgottenPicturesAreGone) {
  const std::string file = ArtworkPng(32, 32, 5);
  DecodeAhead(file.data(), file.size());
  DecodeAhead(file.data(), file.size());
  FinishDecodingAhead();
  EXPECT_TRUE(TakenAhead(file));
  EXPECT_FALSE(TakenAhead(file)) << "one picture for the two hand-overs";

  const std::string other = ArtworkPng(16, 16, 6);
  DecodeAhead(file.data(), file.size());
  DecodeAhead(other.data(), other.size());
  FinishDecodingAhead();
  ForgetDecodedAhead();
  EXPECT_FALSE(TakenAhead(file));
  EXPECT_FALSE(TakenAhead(other));
  TextureImage image;
  EXPECT_EQ(BuildTexture(file.data(), file.size(), {}, &image), Result::kOk) << "decoded as usual";
}

TEST_F(DecodeAheadTest, OnOneProcessorNothingIsDecodedAheadAndEachBuildDecodesItsFile) {
  const std::string file = ArtworkPng(40, 24, 8);
  TextureRequest keyed;
  keyed.color_key = kAheadKey;
  const BuildOutcome plain = BuildFrom(file, keyed);
  struct Case {
    unsigned processors;
    bool ahead;
  };
  for (const Case c : {Case{1, false}, Case{2, true}, Case{64, true}}) {
    TestSetProcessorCount(c.processors);
    EXPECT_EQ(DecodesAhead(), c.ahead) << c.processors << " processors";
    DecodeAhead(file.data(), file.size());
    FinishDecodingAhead();
    EXPECT_EQ(TakenAhead(file), c.ahead) << c.processors << " processors";
    DecodeAhead(file.data(), file.size());
    ExpectSameBuild(plain, BuildFrom(file, keyed), std::to_string(c.processors) + " processors");
    ForgetDecodedAhead();
  }
}

// The calling thread's processor mask for the length of a scope.
class KeptProcessors {
 public:
  KeptProcessors() { saved_ok_ = sched_getaffinity(0, sizeof(saved_), &saved_) == 0; }
  ~KeptProcessors() {
    if (saved_ok_) sched_setaffinity(0, sizeof(saved_), &saved_);
  }
  bool Known() const { return saved_ok_; }
  // The first `count` processors of the saved mask, or false when it has fewer.
  bool Keep(int count) const {
    cpu_set_t kept;
    CPU_ZERO(&kept);
    for (int cpu = 0; cpu < CPU_SETSIZE && CPU_COUNT(&kept) < count; ++cpu)
      if (CPU_ISSET(cpu, &saved_)) CPU_SET(cpu, &kept);
    return CPU_COUNT(&kept) == count && sched_setaffinity(0, sizeof(kept), &kept) == 0;
  }

 private:
  cpu_set_t saved_;
  bool saved_ok_ = false;
};

// Unset, the count is that of the processors the process may run on, as `taskset` leaves
// them, not the machine's; the part on two runs where at least two are given.
TEST_F(DecodeAheadTest, UnsetTheCountIsTheProcessorsThisProcessMayRunOn) {
  TestSetProcessorCount(0);
  const KeptProcessors mask;
  ASSERT_TRUE(mask.Known());
  ASSERT_TRUE(mask.Keep(1));
  EXPECT_FALSE(DecodesAhead()) << "kept to one processor";
  if (mask.Keep(2)) EXPECT_TRUE(DecodesAhead()) << "kept to two processors";
}

}  // namespace
