/*
 * Decodes Ogg Vorbis files into DirectSound buffers and plays them by sound id. Init has to come
 * first, since it makes the device and the slot array. Load then appends one slot per sound, and
 * the playing calls find it by scanning the used slots, which run without gaps from 0 to
 * m_nLastUsed. Volumes are kept as attenuations computed from the options record, so a changed
 * volume is heard only after ApplyVolumes.
 */
#include "shell/soundmanager.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "shell/optionsrecord.h"
#include "vyrframework.h"

SoundManager* g_pSoundManager = nullptr;

namespace {

const float kDefaultMusicVolume = 0.8f;
const float kDefaultEffectVolume = 1.0f;
const int kReadChunk = 4096;

IDirectSoundBuffer* CreateBuffer(IDirectSound8* sound, WAVEFORMATEX* format, DWORD bytes) {
  DSBUFFERDESC description = {};
  description.dwSize = sizeof(description);
  // Without this flag DirectSound refuses SetVolume on the buffer.
  description.dwFlags = DSBCAPS_CTRLVOLUME;
  description.dwBufferBytes = bytes;
  description.lpwfxFormat = format;
  IDirectSoundBuffer* buffer = nullptr;
  if (FAILED(sound->CreateSoundBuffer(&description, &buffer, nullptr))) return nullptr;
  return buffer;
}

// Decodes 16-bit little-endian signed samples until `bytes` are filled or the stream
// ends; returns the bytes decoded.
DWORD DecodeInto(OggVorbis_File* stream, char* data, DWORD bytes) {
  DWORD filled = 0;
  int section = 0;
  while (filled < bytes) {
    // ov_read may deliver less than it is asked for, so the loop counts what arrived and asks
    // again for the rest, at most 4096 bytes at a time.
    int wanted = static_cast<int>(std::min<DWORD>(bytes - filled, kReadChunk));
    long got = ov_read(stream, data + filled, wanted, 0, 2, 1, &section);
    if (got == OV_HOLE) continue;  // a gap in the data; decoding goes on after it
    // Zero is the end of the stream and other negative values are errors; either way the samples
    // decoded so far are kept.
    if (got <= 0) break;
    filled += static_cast<DWORD>(got);
  }
  return filled;
}

// The whole stream in a buffer of exactly its decoded size. The staging buffer holds
// the stream's full length, whatever its rate and channel count.
IDirectSoundBuffer* DecodeStream(IDirectSound8* sound, OggVorbis_File* stream) {
  vorbis_info* info = ov_info(stream, -1);
  double seconds = ov_time_total(stream, -1);
  // The length test is written as a negation so that it refuses NaN as well as zero and the
  // negative error value of ov_time_total.
  if (info == nullptr || info->channels < 1 || info->rate <= 0 || !(seconds > 0)) return nullptr;
  WAVEFORMATEX format = {};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = static_cast<WORD>(info->channels);
  format.nSamplesPerSec = static_cast<DWORD>(info->rate);
  format.wBitsPerSample = 16;
  format.nBlockAlign = static_cast<WORD>(2 * info->channels);
  format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;

  // The length is rounded up to whole sample frames: 2.5 seconds of stereo at 44100 Hz is 110250
  // frames of 4 bytes, or 441000 bytes.
  double staging_bytes = std::ceil(seconds * info->rate) * format.nBlockAlign;
  if (staging_bytes > DSBSIZE_MAX) return nullptr;
  // DirectSound rejects buffers below DSBSIZE_MIN, so a very short sound gets a larger staging
  // buffer.
  IDirectSoundBuffer* staging =
      CreateBuffer(sound, &format, std::max<DWORD>(static_cast<DWORD>(staging_bytes), DSBSIZE_MIN));
  if (staging == nullptr) return nullptr;
  void* staged = nullptr;
  DWORD staged_size = 0;
  DWORD decoded = 0;
  if (SUCCEEDED(staging->Lock(0, 0, &staged, &staged_size, nullptr, nullptr, DSBLOCK_ENTIREBUFFER))) {
    decoded = DecodeInto(stream, static_cast<char*>(staged), staged_size);
    staging->Unlock(staged, staged_size, nullptr, 0);
  }
  // The final buffer is sized by the bytes that really came out, so a looping sound does not run
  // through an unfilled tail.
  IDirectSoundBuffer* buffer = decoded > 0 ? CreateBuffer(sound, &format, decoded) : nullptr;
  void* data = nullptr;
  DWORD size = 0;
  if (buffer != nullptr && SUCCEEDED(buffer->Lock(0, 0, &data, &size, nullptr, nullptr, DSBLOCK_ENTIREBUFFER))) {
    memcpy(data, staged, size);
    buffer->Unlock(data, size, nullptr, 0);
  }
  staging->Release();
  return buffer;
}

}  // namespace

// Table entries need at least twelve characters, since nine are skipped at the front and three
// replaced at the end. Id 41 is the last to take the music folder and ending; 42 takes those of
// the effects.
std::string SoundFilePath(int id) {
  bool music = id <= kLastMusicId;
  std::string name = SoundNameTable[id] + 9;
  name.replace(name.size() - 3, 3, music ? "vmu" : "vsn");
  return (music ? ".\\Musics\\" : ".\\Sounds\\") + name;
}

SoundManager::SoundManager()
    : m_bEnabled(1),
      m_pSlots(nullptr),
      m_nEffectAttenuation(0),
      m_nMusicAttenuation(0),
      m_nCapacity(kSoundSlotCount),
      m_nLastUsed(-1),
      m_bInitialized(0),
      m_pDirectSound(nullptr),
      m_pTimer(nullptr),
      m_fLastTime(0.0f),
      m_bBeepWasOn(0) {}

SoundManager::~SoundManager() {
  // m_nLastUsed stays -1 until a load succeeds, so this loop does not touch the null array of a
  // manager that was never set up. The buffers go before the device that made them.
  for (int i = 0; i <= m_nLastUsed; ++i) {
    if (m_pSlots[i].pBuffer != nullptr) m_pSlots[i].pBuffer->Release();
  }
  delete[] m_pSlots;
  if (m_pDirectSound != nullptr) m_pDirectSound->Release();
  if (m_pTimer != nullptr) KZCloseTimer(m_pTimer);
}

void SoundManager::Init() {
  BOOL beep = FALSE;
  SystemParametersInfoW(SPI_GETBEEP, 0, &beep, 0);
  // The beep is a system-wide user setting and is changed in the user's profile too, so its former
  // state is remembered for ClearDeferredLoads.
  m_bBeepWasOn = beep ? 1 : 0;
  if (beep) SystemParametersInfoW(SPI_SETBEEP, FALSE, nullptr, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
  // The timer is made before the device, so Tick has one even when DirectSound is not available.
  KZCreateTimer(&m_pTimer);

  if (FAILED(DirectSoundCreate8(nullptr, &m_pDirectSound, nullptr))) {
    m_pDirectSound = nullptr;
    return;
  }
  m_pDirectSound->Initialize(nullptr);
  m_pDirectSound->SetCooperativeLevel(VYRGetHWND(), DSSCL_PRIORITY);
  m_bInitialized = 1;
  m_pSlots = new SoundSlot[m_nCapacity]();
  // No slot is in use yet; this call only computes the two attenuations that Play will need.
  ApplyVolumes();
}

LONG SoundManager::Attenuation(float volume, float fallback, INT mute) {
  if (mute) return DSBVOLUME_MIN;
  // NaN has to be replaced before the clamp, which would let it through because its comparisons
  // are all false.
  if (std::isnan(volume)) volume = fallback;
  float rest = 1.0f - std::clamp(volume, 0.0f, 1.0f);
  // The result is in hundredths of a decibel, as SetVolume expects: volume 0.5 gives -10000 x 0.25
  // = -2500, or -25 dB; volume 1 gives 0.
  return static_cast<LONG>(-10000.0f * rest * rest);
}

SoundSlot* SoundManager::FindSlot(int id) {
  for (int i = 0; i <= m_nLastUsed; ++i) {
    if (m_pSlots[i].bLoaded && m_pSlots[i].nId == id) return &m_pSlots[i];
  }
  return nullptr;
}

// A file that is missing or not Ogg Vorbis leaves no trace: the slot it would have
// taken stays free for the next load.
IDirectSoundBuffer* SoundManager::Decode(const char* path) {
  std::string host = BxHostPath(path);
  FILE* probe = fopen(host.c_str(), "rb");
  if (probe == nullptr) return nullptr;
  fclose(probe);
  OggVorbis_File stream;
  if (ov_fopen(host.c_str(), &stream) != 0) return nullptr;
  IDirectSoundBuffer* buffer = DecodeStream(m_pDirectSound, &stream);
  // This also closes the file that ov_fopen opened.
  ov_clear(&stream);
  return buffer;
}

void SoundManager::Load(int id, int, int, int loop) {
  if (!m_bEnabled || id < 0 || id >= kSoundCount) return;
  std::string path = SoundFilePath(id);
  // A sound already loaded keeps its slot as it is, so a second request does not change its loop
  // flag.
  if (!m_bInitialized || FindSlot(id) != nullptr) return;
  if (m_nLastUsed + 1 >= m_nCapacity) return;
  IDirectSoundBuffer* buffer = Decode(path.c_str());
  if (buffer == nullptr) return;
  // The index moves only after decoding has succeeded, which keeps the used range free of empty
  // slots.
  SoundSlot& slot = m_pSlots[++m_nLastUsed];
  slot.pBuffer = buffer;
  slot.bLoaded = 1;
  slot.bLoop = loop != 0;
  slot.nId = id;
}

void SoundManager::Play(int id, const __KZVECTOR*, const __KZVECTOR*, int isMusic) {
  if (isMusic && g_pOptions->m_bMusicMute) Stop(-1);
  if (!isMusic && g_pOptions->m_bEffectMute) return;
  if (!m_bEnabled || !m_bInitialized) return;
  SoundSlot* slot = FindSlot(id);
  if (slot == nullptr || slot->pBuffer == nullptr) return;
  DWORD status = 0;
  slot->pBuffer->GetStatus(&status);
  // Each id has a single buffer, so a sound cannot overlap itself; a request made while it plays
  // is dropped, not restarted.
  if (status & DSBSTATUS_PLAYING) return;
  // The category follows the id here, while isMusic only picks the mute switch tested above.
  slot->pBuffer->SetVolume(id > kLastMusicId ? m_nEffectAttenuation : m_nMusicAttenuation);
  slot->pBuffer->Play(0, 0, slot->bLoop ? DSBPLAY_LOOPING : 0);
}

void SoundManager::Stop(int id) {
  if (!m_bEnabled || !m_bInitialized) return;
  for (int i = 0; i <= m_nLastUsed; ++i) {
    SoundSlot& slot = m_pSlots[i];
    if (id != -1 && !(slot.bLoaded && slot.nId == id)) continue;
    // DirectSound keeps the play position on Stop, so a later Play goes on from there.
    if (slot.pBuffer != nullptr) slot.pBuffer->Stop();
    slot.bLoop = 0;
  }
}

int SoundManager::IsPlaying(int id) {
  if (!m_bInitialized) return 0;
  SoundSlot* slot = FindSlot(id);
  if (slot == nullptr || slot->pBuffer == nullptr) return 0;
  DWORD status = 0;
  slot->pBuffer->GetStatus(&status);
  return (status & DSBSTATUS_PLAYING) ? 1 : 0;
}

void SoundManager::ApplyVolumes() {
  m_nMusicAttenuation = Attenuation(g_pOptions->m_fMusicVolume, kDefaultMusicVolume, g_pOptions->m_bMusicMute);
  m_nEffectAttenuation =
      Attenuation(g_pOptions->m_fEffectVolume, kDefaultEffectVolume, g_pOptions->m_bEffectMute);
  // Setting the buffers here changes sounds that are already playing; those started later get
  // their volume in Play.
  for (int i = 0; i <= m_nLastUsed; ++i) {
    SoundSlot& slot = m_pSlots[i];
    if (slot.pBuffer != nullptr) {
      slot.pBuffer->SetVolume(slot.nId > kLastMusicId ? m_nEffectAttenuation : m_nMusicAttenuation);
    }
  }
}

// The timer restarts every 0.3 seconds; nothing else reads it.
void SoundManager::Tick() {
  if (m_pTimer == nullptr) return;
  m_fLastTime = static_cast<float>(KZTimerGetTime(m_pTimer));
  if (m_fLastTime <= 0.3f) return;
  m_fLastTime = 0.0f;
  KZTimerStop(m_pTimer);
  KZTimerReset(m_pTimer);
}

void SoundManager::ClearDeferredLoads() {
  if (m_bBeepWasOn) SystemParametersInfoW(SPI_SETBEEP, TRUE, nullptr, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
}

// Buffers and device are left to the destructor. Clearing the timer pointer keeps the destructor
// from closing it twice and turns later Tick calls into no-ops.
void SoundManager::Shutdown() {
  ClearDeferredLoads();
  if (m_pTimer != nullptr) KZCloseTimer(m_pTimer);
  m_pTimer = nullptr;
}
