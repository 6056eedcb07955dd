#include <dsoundtest.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "oggwriter.h"
#include "scratch_folder.h"
#include "shell/optionsrecord.h"
#include "shell/soundmanager.h"

namespace {

const int kMusic = 28;   // ".\Musics\Introbgm.vmu"
const int kClick = 45;   // ".\Sounds\click.vsn"
const int kPickup = 46;  // ".\Sounds\pickup.vsn"

// A short mono tone at the output rate, so the mixer passes samples through unchanged.
std::string Tone(double frequency, double seconds) {
  return OggEncode(ToneSamples(frequency, seconds, 1, 44100, 0.5), 1, 44100);
}

class SoundManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    *g_pOptions = OptionsRecord();
    SystemParametersInfoW(SPI_SETBEEP, TRUE, nullptr, 0);  // as the machine starts
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    BxDirectSoundTestSetManualMix(true);
    folder_.Write("Musics/Introbgm.vmu", Tone(220, 0.25));
    folder_.Write("Sounds/click.vsn", Tone(880, 0.1));
    folder_.Write("Sounds/pickup.vsn", Tone(660, 0.1));
  }
  void TearDown() override {
    BxDirectSoundTestSetManualMix(false);
    *g_pOptions = OptionsRecord();
  }

  void Init() {
    sound_.Init();
    ASSERT_TRUE(sound_.m_bInitialized);
  }

  void Play(int id, int music = 0) { sound_.Play(id, nullptr, nullptr, music); }

  // The left channel of the next `frames` output frames.
  std::vector<int> Mix(DWORD frames) {
    std::vector<SHORT> out(frames * 2);
    EXPECT_EQ(BxDirectSoundTestMix(sound_.m_pDirectSound, out.data(), frames), DS_OK);
    std::vector<int> left;
    for (DWORD i = 0; i < frames; ++i) left.push_back(out[2 * i]);
    return left;
  }

  // Mixes until nothing plays any more (at most `limit` frames); returns what was mixed.
  std::vector<int> MixToEnd(int id, DWORD limit = 44100) {
    std::vector<int> all;
    while (sound_.IsPlaying(id) && all.size() < limit) {
      std::vector<int> part = Mix(512);
      all.insert(all.end(), part.begin(), part.end());
    }
    return all;
  }

  static int Peak(const std::vector<int>& samples) {
    int peak = 0;
    for (int s : samples) peak = std::max(peak, std::abs(s));
    return peak;
  }

  ScratchFolder folder_{ScratchFolder::kEnter};
  SoundManager sound_;
};

TEST(SoundManagerAttenuation, FromVolumeAndMute) {
  struct Case {
    float volume;
    INT mute;
    LONG expected;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {{1.0f, 0, 0}, {0.8f, 0, -399},    {0.5f, 0, -2500}, {0.0f, 0, -10000}, {1.0f, 1, -10000},
                        {1.7f, 0, 0}, {-0.5f, 0, -10000}, {nan, 0, -399},   {0.9f, 0, -100},   {0.1f, 0, -8100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.volume);
    EXPECT_EQ(SoundManager::Attenuation(c.volume, 0.8f, c.mute), c.expected);
  }
}

TEST_F(SoundManagerTest, InitFromDefaultOptions) {
  ASSERT_NO_FATAL_FAILURE(Init());
  EXPECT_EQ(sound_.m_nMusicAttenuation, -399);
  EXPECT_EQ(sound_.m_nEffectAttenuation, 0);
  EXPECT_EQ(sound_.m_nLastUsed, -1);
  EXPECT_EQ(sound_.m_nCapacity, 4096);
}

TEST_F(SoundManagerTest, SharedFilesGetASlotPerId) {
  folder_.Write("Musics/zyvbgm02.vmu", Tone(330, 0.1));
  ASSERT_NO_FATAL_FAILURE(Init());
  sound_.Load(1, 0, 0, 1);
  sound_.Load(2, 0, 0, 0);
  sound_.Load(1, 0, 0, 0);  // loaded already: keeps its loop flag
  ASSERT_EQ(sound_.m_nLastUsed, 1);
  EXPECT_EQ(sound_.m_pSlots[0].nId, 1);
  EXPECT_EQ(sound_.m_pSlots[0].bLoop, 1);
  EXPECT_EQ(sound_.m_pSlots[1].nId, 2);
  EXPECT_EQ(sound_.m_pSlots[1].bLoop, 0);
  EXPECT_NE(sound_.m_pSlots[0].pBuffer, sound_.m_pSlots[1].pBuffer);
}

TEST_F(SoundManagerTest, BadFilesTakeNoSlot) {
  folder_.Write("Sounds/welcome.vsn", "RIFF....WAVEfmt not an Ogg stream");
  folder_.Write("Sounds/Alarm.vsn", Tone(440, 0.1).substr(0, 60));  // cut inside the headers
  ASSERT_NO_FATAL_FAILURE(Init());
  sound_.Load(47, 0, 0, 0);  // welcome: not Ogg Vorbis
  sound_.Load(51, 0, 0, 0);  // Alarm: broken
  sound_.Load(53, 0, 0, 0);  // shield: no file
  sound_.Load(-1, 0, 0, 0);
  sound_.Load(303, 0, 0, 0);
  EXPECT_EQ(sound_.m_nLastUsed, -1);
  Play(47);
  EXPECT_EQ(sound_.IsPlaying(47), 0);
  sound_.Load(kClick, 0, 0, 0);
  ASSERT_EQ(sound_.m_nLastUsed, 0);
  EXPECT_EQ(sound_.m_pSlots[0].nId, kClick);
}

TEST_F(SoundManagerTest, WholeStreamIsDecodedWhateverItsFormat) {
  // Stereo at 22050 Hz: every frame of the file plays, resampled to two output frames.
  folder_.Write("Sounds/pickup.vsn", OggEncode(ToneSamples(500, 0.5, 2, 22050, 0.5), 2, 22050));
  ASSERT_NO_FATAL_FAILURE(Init());
  sound_.Load(kPickup, 0, 0, 0);
  Play(kPickup);
  std::vector<int> mixed = MixToEnd(kPickup);
  EXPECT_GE(mixed.size(), 2u * 11025);
  EXPECT_LE(mixed.size(), 2u * 11025 + 512);
  EXPECT_NEAR(Peak(mixed), 16384, 1600);
}

TEST_F(SoundManagerTest, LoopingMusicPlaysOnceAsOneInstance) {
  ASSERT_NO_FATAL_FAILURE(Init());
  g_pOptions->m_fMusicVolume = 1.0f;
  sound_.ApplyVolumes();
  sound_.Load(kMusic, 0, 0, 1);
  Play(kMusic, 1);
  std::vector<int> first = Mix(2048);
  Play(kMusic, 1);  // playing: not restarted, not doubled
  std::vector<int> more = Mix(2048);
  EXPECT_NEAR(Peak(first), 16384, 1600);
  EXPECT_NEAR(Peak(more), 16384, 1600);
  Mix(44100);  // well past the 0.25 s end
  EXPECT_EQ(sound_.IsPlaying(kMusic), 1) << "looping";

  sound_.Stop(-1);
  EXPECT_EQ(sound_.IsPlaying(kMusic), 0);
  EXPECT_EQ(sound_.m_pSlots[0].bLoop, 0);
  Play(kMusic, 1);
  EXPECT_EQ(sound_.IsPlaying(kMusic), 1);
  std::vector<int> rest = MixToEnd(kMusic);
  EXPECT_LE(rest.size(), 11025u + 512) << "plays once from where it stopped, then ends";
  EXPECT_EQ(sound_.IsPlaying(kMusic), 0);
}

TEST_F(SoundManagerTest, MixedLevelsFollowTheVolumes) {
  ASSERT_NO_FATAL_FAILURE(Init());
  sound_.Load(kClick, 0, 0, 0);
  Play(kClick);
  std::vector<int> full = MixToEnd(kClick);
  ASSERT_GE(full.size(), 4410u);
  EXPECT_NEAR(Peak(full), 16384, 1600);

  g_pOptions->m_fEffectVolume = 0.5f;  // -2500: a factor of 10^-1.25 = 0.0562341
  sound_.ApplyVolumes();
  Play(kClick);  // a one-shot that ended starts again from the beginning
  std::vector<int> half = MixToEnd(kClick);
  ASSERT_EQ(half.size(), full.size());
  for (size_t i = 0; i < full.size(); ++i) ASSERT_NEAR(half[i], full[i] * 0.0562341, 1.0) << i;
}

TEST_F(SoundManagerTest, TheLastMusicIdTakesTheMusicVolume) {
  g_pOptions->m_fEffectVolume = 0.5f;  // -2500: 0.0562
  ASSERT_NO_FATAL_FAILURE(Init());
  for (int id : {kLastMusicId, kLastMusicId + 1}) {
    std::string path = SoundFilePath(id).substr(2);  // without the leading dot and separator
    for (char& c : path) c = c == '\\' ? '/' : c;
    folder_.Write(path, Tone(440, 0.25));
    sound_.Load(id, 0, 0, 0);
  }
  Play(kLastMusicId, 1);
  EXPECT_NEAR(Peak(Mix(2048)), 16384 * 0.6317, 600);  // -399
  g_pOptions->m_fMusicVolume = 0.6f;                  // -1600: 0.1585
  sound_.ApplyVolumes();
  EXPECT_NEAR(Peak(Mix(2048)), 16384 * 0.1585, 200);
  sound_.Stop(kLastMusicId);
  Play(kLastMusicId + 1);
  EXPECT_NEAR(Peak(MixToEnd(kLastMusicId + 1)), 16384 * 0.0562, 100);
}

TEST_F(SoundManagerTest, VolumeChangesReachPlayingSounds) {
  ASSERT_NO_FATAL_FAILURE(Init());
  sound_.Load(kMusic, 0, 0, 1);
  Play(kMusic, 1);
  EXPECT_NEAR(Peak(Mix(4096)), 16384 * 0.6317, 600);  // -399
  g_pOptions->m_bMusicMute = 1;
  sound_.ApplyVolumes();
  EXPECT_EQ(Peak(Mix(4096)), 0);
  EXPECT_EQ(sound_.IsPlaying(kMusic), 1);
}

TEST_F(SoundManagerTest, MuteRules) {
  ASSERT_NO_FATAL_FAILURE(Init());
  sound_.Load(kMusic, 0, 0, 1);
  sound_.Load(kClick, 0, 0, 0);
  sound_.Load(kPickup, 0, 0, 0);

  g_pOptions->m_bEffectMute = 1;
  Play(kClick);
  EXPECT_EQ(sound_.IsPlaying(kClick), 0) << "muted effects do nothing";
  Play(kMusic, 1);
  EXPECT_EQ(sound_.IsPlaying(kMusic), 1) << "music still plays";

  g_pOptions->m_bEffectMute = 0;
  g_pOptions->m_bMusicMute = 1;
  sound_.ApplyVolumes();
  Play(kPickup);
  EXPECT_EQ(sound_.IsPlaying(kPickup), 1);
  sound_.Stop(kMusic);
  Play(kMusic, 1);  // music while muted stops every sound first
  EXPECT_EQ(sound_.IsPlaying(kPickup), 0);
  EXPECT_EQ(sound_.IsPlaying(kMusic), 1);
  EXPECT_EQ(Peak(Mix(2048)), 0);
}

TEST_F(SoundManagerTest, StoppingOneIdLeavesTheOthers) {
  ASSERT_NO_FATAL_FAILURE(Init());
  sound_.Load(kClick, 0, 0, 1);
  sound_.Load(kPickup, 0, 0, 1);
  Play(kClick);
  Play(kPickup);
  sound_.Stop(kClick);
  EXPECT_EQ(sound_.IsPlaying(kClick), 0);
  EXPECT_EQ(sound_.m_pSlots[0].bLoop, 0);
  EXPECT_EQ(sound_.IsPlaying(kPickup), 1);
  EXPECT_EQ(sound_.m_pSlots[1].bLoop, 1);
  sound_.Stop(99);  // never loaded
  EXPECT_EQ(sound_.IsPlaying(99), 0);
}

TEST_F(SoundManagerTest, NoDeviceMeansSilence) {
  BxDirectSoundTestSetDeviceAvailable(false);
  sound_.Init();
  BxDirectSoundTestSetDeviceAvailable(true);
  EXPECT_FALSE(sound_.m_bInitialized);
  sound_.Load(kClick, 0, 0, 0);
  Play(kClick);
  Play(kMusic, 1);
  sound_.Stop(-1);
  sound_.ApplyVolumes();
  sound_.Tick();
  EXPECT_EQ(sound_.IsPlaying(kClick), 0);
  EXPECT_EQ(sound_.m_nLastUsed, -1);
  sound_.Shutdown();
}

TEST_F(SoundManagerTest, BeepIsOffWhileTheManagerRuns) {
  ASSERT_NO_FATAL_FAILURE(Init());
  BOOL beep = TRUE;
  SystemParametersInfoW(SPI_GETBEEP, 0, &beep, 0);
  EXPECT_FALSE(beep);
  sound_.Shutdown();
  SystemParametersInfoW(SPI_GETBEEP, 0, &beep, 0);
  EXPECT_TRUE(beep);
}

}  // namespace
