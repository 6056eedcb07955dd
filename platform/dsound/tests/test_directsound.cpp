/*
 * Checks the device and its buffers through the DirectSound interface, from creation errors to the
 * exact samples mixed. Tests on ManualDevice pull the output themselves, so each mix continues
 * where the last one left the voices and the order of calls decides the expected values. The two
 * plain tests create their own device, because they examine creation itself or the time before the
 * cooperative level is set.
 */
#include <gtest/gtest.h>

#include "dsound_fixture.h"

namespace {

TEST(DirectSoundCreate8, MissingDeviceFailsAsTheRealCallDoes) {
  UseSilentAudioDriver();
  // A non-null start value shows that the failed call clears the pointer.
  IDirectSound8* sound = reinterpret_cast<IDirectSound8*>(1);
  BxDirectSoundTestSetDeviceAvailable(false);
  EXPECT_EQ(DirectSoundCreate8(nullptr, &sound, nullptr), DSERR_NODRIVER);
  EXPECT_EQ(sound, nullptr);
  // Restored before the next checks, so that their errors come from the arguments and not from the
  // missing device.
  BxDirectSoundTestSetDeviceAvailable(true);

  GUID other = {1, 2, 3, {4}};
  EXPECT_EQ(DirectSoundCreate8(&other, &sound, nullptr), DSERR_NODRIVER);
  // The outer object only has to be non-null here: the call is expected to refuse it.
  EXPECT_EQ(DirectSoundCreate8(nullptr, &sound, reinterpret_cast<IUnknown*>(&other)), DSERR_NOAGGREGATION);
  EXPECT_EQ(DirectSoundCreate8(nullptr, nullptr, nullptr), DSERR_INVALIDPARAM);

  // An all-zero GUID is accepted like a null one, unlike the made-up GUID above.
  GUID zero = {};
  ASSERT_EQ(DirectSoundCreate8(&zero, &sound, nullptr), DS_OK);
  EXPECT_EQ(sound->Initialize(nullptr), DSERR_ALREADYINITIALIZED);
  EXPECT_EQ(sound->SetCooperativeLevel(nullptr, 0), DSERR_INVALIDPARAM);
  EXPECT_EQ(sound->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);
  // Creation gave the first reference, so the count goes 2, 1, 0 and the last Release gives up the
  // device.
  EXPECT_EQ(sound->AddRef(), 2u);
  EXPECT_EQ(sound->Release(), 1u);
  EXPECT_EQ(sound->Release(), 0u);
}

// Each row is tried on the same device. PcmFormat keeps the derived fields consistent, so a bad
// format row differs from a valid one only in the property it names.
TEST_F(ManualDevice, CreateSoundBufferChecksTheDescription) {
  struct Case {
    const char* what;
    DWORD size;
    DWORD flags;
    DWORD bytes;
    WAVEFORMATEX format;
    HRESULT expected;
  };
  WAVEFORMATEX good = PcmFormat(2, 16, 22050);
  WAVEFORMATEX wrong_tag = good;
  wrong_tag.wFormatTag = 3;
  WAVEFORMATEX wrong_align = good;
  // Stereo at 16 bits needs 4 bytes a frame, so 2 contradicts the other fields.
  wrong_align.nBlockAlign = 2;
  const Case cases[] = {
      {"good", sizeof(DSBUFFERDESC), DSBCAPS_CTRLVOLUME, 4096, good, DS_OK},
      {"8-bit mono", sizeof(DSBUFFERDESC), 0, DSBSIZE_MIN, PcmFormat(1, 8, DSBFREQUENCY_MIN), DS_OK},
      {"wrong record size", sizeof(DSBUFFERDESC) - 4, 0, 4096, good, DSERR_INVALIDPARAM},
      {"primary", sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER, 4096, good, DSERR_UNSUPPORTED},
      {"too small", sizeof(DSBUFFERDESC), 0, DSBSIZE_MIN - 1, good, DSERR_INVALIDPARAM},
      {"too large", sizeof(DSBUFFERDESC), 0, DSBSIZE_MAX + 1, good, DSERR_INVALIDPARAM},
      {"not PCM", sizeof(DSBUFFERDESC), 0, 4096, wrong_tag, DSERR_BADFORMAT},
      {"three channels", sizeof(DSBUFFERDESC), 0, 4096, PcmFormat(3, 16, 22050), DSERR_BADFORMAT},
      {"24-bit", sizeof(DSBUFFERDESC), 0, 4096, PcmFormat(2, 24, 22050), DSERR_BADFORMAT},
      {"block align", sizeof(DSBUFFERDESC), 0, 4096, wrong_align, DSERR_BADFORMAT},
      {"rate too low", sizeof(DSBUFFERDESC), 0, 4096, PcmFormat(2, 16, DSBFREQUENCY_MIN - 1), DSERR_BADFORMAT},
      {"rate too high", sizeof(DSBUFFERDESC), 0, 4096, PcmFormat(2, 16, DSBFREQUENCY_MAX + 1), DSERR_BADFORMAT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The description takes a pointer to a non-const format, so the const row is copied.
    WAVEFORMATEX format = c.format;
    DSBUFFERDESC description = {};
    description.dwSize = c.size;
    description.dwFlags = c.flags;
    description.dwBufferBytes = c.bytes;
    description.lpwfxFormat = &format;
    IDirectSoundBuffer* buffer = nullptr;
    EXPECT_EQ(sound_->CreateSoundBuffer(&description, &buffer, nullptr), c.expected);
    // A refused description must also leave the pointer null.
    EXPECT_EQ(buffer != nullptr, c.expected == DS_OK);
    if (buffer != nullptr) buffer->Release();
  }
  // A missing format counts as a bad format, while a missing description is an invalid parameter.
  DSBUFFERDESC none = {};
  none.dwSize = sizeof(none);
  none.dwBufferBytes = 4096;
  IDirectSoundBuffer* buffer = nullptr;
  EXPECT_EQ(sound_->CreateSoundBuffer(&none, &buffer, nullptr), DSERR_BADFORMAT) << "no format";
  EXPECT_EQ(sound_->CreateSoundBuffer(nullptr, &buffer, nullptr), DSERR_INVALIDPARAM);
}

TEST_F(ManualDevice, LockGivesTheRangeAndItsWrap) {
  IDirectSoundBuffer* buffer = Buffer({0, 0, 0, 0});  // 8 bytes
  void* first = nullptr;
  void* second = nullptr;
  DWORD first_bytes = 0;
  DWORD second_bytes = 0;
  // The byte count of 0 is ignored because of the flag; without the flag the same 0 is refused
  // below.
  ASSERT_EQ(buffer->Lock(0, 0, &first, &first_bytes, &second, &second_bytes, DSBLOCK_ENTIREBUFFER), DS_OK);
  BYTE* start = static_cast<BYTE*>(first);
  EXPECT_EQ(first_bytes, 8u);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(second_bytes, 0u);

  ASSERT_EQ(buffer->Lock(6, 4, &first, &first_bytes, &second, &second_bytes, 0), DS_OK);
  EXPECT_EQ(first, start + 6);
  EXPECT_EQ(first_bytes, 2u);
  EXPECT_EQ(second, start);
  EXPECT_EQ(second_bytes, 2u);
  EXPECT_EQ(buffer->Unlock(first, first_bytes, second, second_bytes), DS_OK);

  // Offset 8 is already one past the last byte, so even a single byte is refused.
  EXPECT_EQ(buffer->Lock(8, 1, &first, &first_bytes, nullptr, nullptr, 0), DSERR_INVALIDPARAM);
  EXPECT_EQ(buffer->Lock(0, 9, &first, &first_bytes, nullptr, nullptr, 0), DSERR_INVALIDPARAM);
  EXPECT_EQ(buffer->Lock(0, 0, &first, &first_bytes, nullptr, nullptr, 0), DSERR_INVALIDPARAM);
  // Bytes 4 to 11 of an 8-byte buffer: the start is inside but the length runs over.
  EXPECT_EQ(buffer->Unlock(start + 4, 8, nullptr, 0), DSERR_INVALIDPARAM) << "past the end";
  int elsewhere = 0;
  EXPECT_EQ(buffer->Unlock(&elsewhere, 1, nullptr, 0), DSERR_INVALIDPARAM);
}

TEST_F(ManualDevice, VolumeFollowsTheDecibelCurve) {
  struct Case {
    LONG volume;
    int expected;  // 10000 x 10^(volume / 2000), rounded
  };
  // For example, -600 gives 10^-0.3, about 0.5012, hence 5012. At -10000 the factor is 0.00001,
  // and 0.1 rounds to 0.
  const Case cases[] = {{0, 10000}, {-600, 5012}, {-2000, 1000}, {-2500, 562}, {-399, 6317}, {-10000, 0}};
  // All samples are equal, so the result depends on the volume alone and not on how far earlier
  // rows advanced the loop.
  IDirectSoundBuffer* buffer = Buffer(std::vector<int>(64, 10000));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.volume);
    ASSERT_EQ(buffer->SetVolume(c.volume), DS_OK);
    buffer->Play(0, 0, DSBPLAY_LOOPING);
    EXPECT_EQ(Mix(1), (std::vector<int>{c.expected, c.expected}));
  }
  EXPECT_EQ(buffer->SetVolume(1), DSERR_INVALIDPARAM);
  EXPECT_EQ(buffer->SetVolume(-10001), DSERR_INVALIDPARAM);

  WAVEFORMATEX format = PcmFormat(1, 16, 44100);
  // The flags are 0, so the buffer has no volume control and even a volume within range is
  // refused.
  DSBUFFERDESC plain = {sizeof(DSBUFFERDESC), 0, 64, 0, &format, {}};
  IDirectSoundBuffer* fixed = nullptr;
  ASSERT_EQ(sound_->CreateSoundBuffer(&plain, &fixed, nullptr), DS_OK);
  EXPECT_EQ(fixed->SetVolume(-100), DSERR_CONTROLUNAVAIL);
  fixed->Release();
}

TEST_F(ManualDevice, OneShotStopsAtTheEndAndStartsAgainFromTheBeginning) {
  IDirectSoundBuffer* buffer = Buffer({1000, 2000, 3000, 4000});
  EXPECT_EQ(Status(buffer), 0u);
  ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
  EXPECT_EQ(Status(buffer), DSBSTATUS_PLAYING);
  EXPECT_EQ(MixLeft(2), (std::vector<int>{1000, 2000}));
  ASSERT_EQ(buffer->Stop(), DS_OK);
  EXPECT_EQ(Status(buffer), 0u);
  // A stopped voice gives silence and does not advance, which the next mix relies on.
  EXPECT_EQ(MixLeft(2), (std::vector<int>{0, 0}));
  buffer->Play(0, 0, 0);
  // Play resumes at frame 2, gives the last two samples and then silence as the one-shot ends.
  EXPECT_EQ(MixLeft(4), (std::vector<int>{3000, 4000, 0, 0})) << "Stop kept the position";
  EXPECT_EQ(Status(buffer), 0u);
  buffer->Play(0, 0, 0);
  // Reaching the end, unlike Stop, put the position back to the first frame.
  EXPECT_EQ(MixLeft(3), (std::vector<int>{1000, 2000, 3000}));
  EXPECT_EQ(buffer->Play(1, 0, 0), DSERR_INVALIDPARAM);
}

TEST_F(ManualDevice, LoopingWrapsUntilStopped) {
  IDirectSoundBuffer* buffer = Buffer({1000, 2000, 3000});
  buffer->Play(0, 0, DSBPLAY_LOOPING);
  EXPECT_EQ(Status(buffer), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
  // Seven frames of a three-frame loop end one frame into the third pass, so 2000 comes next.
  EXPECT_EQ(MixLeft(7), (std::vector<int>{1000, 2000, 3000, 1000, 2000, 3000, 1000}));
  buffer->Play(0, 0, 0);  // a playing buffer takes the new flags and plays on
  EXPECT_EQ(Status(buffer), DSBSTATUS_PLAYING);
  // Without looping, the current pass is finished and silence follows.
  EXPECT_EQ(MixLeft(4), (std::vector<int>{2000, 3000, 0, 0}));
}

TEST_F(ManualDevice, BuffersAreSummedAndClipped) {
  IDirectSoundBuffer* left_right = Buffer({1000, -1000, 30000, -30000}, 2);
  IDirectSoundBuffer* mono = Buffer({500, 10000});
  left_right->Play(0, 0, 0);
  mono->Play(0, 0, 0);
  // The mono samples go to both sides. In the second frame the left sum, 30000 + 10000, is clipped
  // to 32767, while the right, -30000 + 10000, fits. The third frame is past both ends.
  EXPECT_EQ(Mix(3), (std::vector<int>{1500, -500, 32767, -20000, 0, 0}));
}

TEST_F(ManualDevice, OtherRatesAndEightBitSamplesAreResampled) {
  IDirectSoundBuffer* half_rate = Buffer({0, 1000, 2000, 3000}, 1, 22050);
  half_rate->Play(0, 0, 0);
  // Each output frame moves half a source frame, so values in between are interpolated: 500 lies
  // midway between 0 and 1000. The last sample has no successor and is held, which gives 3000
  // twice.
  EXPECT_EQ(MixLeft(10), (std::vector<int>{0, 500, 1000, 1500, 2000, 2500, 3000, 3000, 0, 0}));
  EXPECT_EQ(Status(half_rate), 0u);

  IDirectSoundBuffer* bytes = Buffer({0xC0, 0x40, 0x80, 0x80}, 1, 44100, 8);
  bytes->Play(0, 0, 0);
  // 8-bit samples are unsigned around 0x80 and scaled by 256: 0xC0 is 64 above the middle, giving
  // 16384, and 0x40 is 64 below, giving -16384.
  EXPECT_EQ(MixLeft(5), (std::vector<int>{16384, -16384, 0, 0, 0}));
}

TEST(DirectSound, NothingIsHeardBeforeTheCooperativeLevel) {
  UseSilentAudioDriver();
  BxDirectSoundTestSetManualMix(true);
  IDirectSound8* quiet = nullptr;
  ASSERT_EQ(DirectSoundCreate8(nullptr, &quiet, nullptr), DS_OK);
  WAVEFORMATEX format = PcmFormat(1, 16, 44100);
  // Four bytes make two mono 16-bit frames, and the flags ask for no controls.
  DSBUFFERDESC description = {sizeof(DSBUFFERDESC), 0, 4, 0, &format, {}};
  IDirectSoundBuffer* buffer = nullptr;
  ASSERT_EQ(quiet->CreateSoundBuffer(&description, &buffer, nullptr), DS_OK);
  void* data = nullptr;
  DWORD bytes = 0;
  buffer->Lock(0, 0, &data, &bytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER);
  // Both bytes of each sample are equal, so it reads 0x7F7F wherever the loop stands.
  memset(data, 0x7F, bytes);
  buffer->Play(0, 0, DSBPLAY_LOOPING);
  // Filled with ones, so that the zero expected below must have been written by the mix.
  SHORT out[4] = {1, 1, 1, 1};
  BxDirectSoundTestMix(quiet, out, 2);
  EXPECT_EQ(out[0], 0);
  quiet->SetCooperativeLevel(nullptr, DSSCL_PRIORITY);
  BxDirectSoundTestMix(quiet, out, 2);
  EXPECT_EQ(out[0], 0x7F7F);
  quiet->Release();  // the buffer outlives its device
  // Stop still needs the mixer's lock, which exists because the buffer shares ownership of the
  // mixer.
  EXPECT_EQ(buffer->Stop(), DS_OK);
  EXPECT_EQ(buffer->Release(), 0u);
  BxDirectSoundTestSetManualMix(false);
}

}  // namespace
