// The device object over an SDL audio device whose callback pulls the mixer.
#include <SDL.h>

#include <atomic>
#include <memory>

#include "dsoundtest.h"
#include "mixer.h"
#include "soundbuffer.h"

namespace bxdsound {

namespace {

std::atomic<bool> g_bDeviceAvailable{true};
std::atomic<bool> g_bManualMix{false};

const Uint16 kCallbackFrames = 1024;

// SDL counts the stream in bytes and the mixer in frames. A stereo frame of 16-bit samples is 4
// bytes, so 4096 bytes are 1024 frames.
void FillStream(void* mixer, Uint8* stream, int bytes) {
  static_cast<Mixer*>(mixer)->Mix(reinterpret_cast<int16_t*>(stream),
                                  static_cast<DWORD>(bytes) / (kOutputChannels * sizeof(int16_t)));
}

bool IsDefaultDevice(LPCGUID device) {
  if (device == nullptr) return true;
  const BYTE* bytes = reinterpret_cast<const BYTE*>(device);
  for (size_t i = 0; i < sizeof(GUID); ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

// The block size must agree with the other fields, for example 2 channels * 16 bits / 8 = 4, since
// a mismatch would leave the length of a frame in doubt.
bool IsPlayableFormat(const WAVEFORMATEX* format) {
  return format != nullptr && format->wFormatTag == WAVE_FORMAT_PCM &&
         (format->nChannels == 1 || format->nChannels == 2) &&
         (format->wBitsPerSample == 8 || format->wBitsPerSample == 16) &&
         format->nBlockAlign == format->nChannels * format->wBitsPerSample / 8 &&
         format->nSamplesPerSec >= DSBFREQUENCY_MIN && format->nSamplesPerSec <= DSBFREQUENCY_MAX;
}

// Owns the SDL device and shares the mixer with its buffers. The reference count starts at 1 for
// the creator, and the private destructor means Release is the way to end it.
class DirectSound final : public IDirectSound8 {
 public:
  DirectSound() : m_pMixer(std::make_shared<Mixer>()) {}

  // DSERR_NODRIVER when the audio subsystem or the default device cannot be opened.
  // A test's manual device opens nothing: the test pulls the output itself.
  HRESULT Open() {
    if (g_bManualMix) return DS_OK;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return DSERR_NODRIVER;
    // Recorded before the device is opened, so that the destructor still gives the subsystem back
    // when opening fails.
    m_bSubsystem = true;
    SDL_AudioSpec wanted = {};
    wanted.freq = static_cast<int>(kOutputRate);
    wanted.format = AUDIO_S16SYS;
    wanted.channels = static_cast<Uint8>(kOutputChannels);
    wanted.samples = kCallbackFrames;
    wanted.callback = FillStream;
    // SDL keeps this raw pointer without holding a reference. It stays valid because the
    // destructor closes the device before m_pMixer is released.
    wanted.userdata = m_pMixer.get();
    // With no result structure and no allowed changes, SDL converts to the hardware's format
    // itself, so the callback can rely on the format asked for.
    m_Device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (m_Device == 0) return DSERR_NODRIVER;
    // SDL opens devices paused; the callback starts to be called only after this.
    SDL_PauseAudioDevice(m_Device, 0);
    return DS_OK;
  }

  ULONG AddRef() override { return ++m_nReferences; }

  ULONG Release() override {
    // The count is kept in a local because the object may be gone by the time it is returned.
    ULONG left = --m_nReferences;
    if (left == 0) delete this;
    return left;
  }

  HRESULT CreateSoundBuffer(LPCDSBUFFERDESC description, LPDIRECTSOUNDBUFFER* buffer, IUnknown* outer) override {
    if (outer != nullptr) return DSERR_NOAGGREGATION;
    if (description == nullptr || buffer == nullptr || description->dwSize != sizeof(DSBUFFERDESC)) {
      return DSERR_INVALIDPARAM;
    }
    if (description->dwFlags & DSBCAPS_PRIMARYBUFFER) return DSERR_UNSUPPORTED;
    if (description->dwBufferBytes < DSBSIZE_MIN || description->dwBufferBytes > DSBSIZE_MAX) {
      return DSERR_INVALIDPARAM;
    }
    if (!IsPlayableFormat(description->lpwfxFormat)) return DSERR_BADFORMAT;
    *buffer = new (std::nothrow) SoundBuffer(m_pMixer, *description);
    return *buffer != nullptr ? DS_OK : DSERR_OUTOFMEMORY;
  }

  // The level is only checked for range: each accepted one has the same effect, turning the output
  // on, and neither it nor the window is stored.
  HRESULT SetCooperativeLevel(HWND, DWORD level) override {
    if (level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY) return DSERR_INVALIDPARAM;
    m_pMixer->SetAudible(true);
    return DS_OK;
  }

  HRESULT Initialize(LPCGUID) override { return DSERR_ALREADYINITIALIZED; }

  Mixer& GetMixer() { return *m_pMixer; }

 private:
  ~DirectSound() {
    // The device has to be closed before its subsystem is shut down. Both tests allow for an Open
    // that failed halfway or a manual device that opened nothing.
    if (m_Device != 0) SDL_CloseAudioDevice(m_Device);
    if (m_bSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  std::atomic<ULONG> m_nReferences{1};
  std::shared_ptr<Mixer> m_pMixer;  // buffers share it, so they may outlive the device
  SDL_AudioDeviceID m_Device = 0;
  bool m_bSubsystem = false;
};

}  // namespace

}  // namespace bxdsound

HRESULT DirectSoundCreate8(LPCGUID device, LPDIRECTSOUND8* sound, IUnknown* outer) {
  if (sound == nullptr) return DSERR_INVALIDPARAM;
  *sound = nullptr;
  if (outer != nullptr) return DSERR_NOAGGREGATION;
  if (!bxdsound::IsDefaultDevice(device) || !bxdsound::g_bDeviceAvailable) return DSERR_NODRIVER;
  auto* created = new (std::nothrow) bxdsound::DirectSound();
  if (created == nullptr) return DSERR_OUTOFMEMORY;
  HRESULT result = created->Open();
  if (FAILED(result)) {
    // Drops the only reference, which destroys the object and undoes whatever part of Open
    // succeeded.
    created->Release();
    return result;
  }
  *sound = created;
  return DS_OK;
}

void BxDirectSoundTestSetDeviceAvailable(bool available) { bxdsound::g_bDeviceAvailable = available; }

void BxDirectSoundTestSetManualMix(bool manual) { bxdsound::g_bManualMix = manual; }

DWORD BxDirectSoundTestOutputRate() { return bxdsound::kOutputRate; }

HRESULT BxDirectSoundTestMix(IDirectSound8* sound, SHORT* out, DWORD frames) {
  if (sound == nullptr || out == nullptr) return DSERR_INVALIDPARAM;
  // The cast is unchecked, so `sound` must come from DirectSoundCreate8. `out` needs room for 2 *
  // frames samples.
  static_cast<bxdsound::DirectSound*>(sound)->GetMixer().Mix(out, frames);
  return DS_OK;
}
