/*
 * Implements a secondary buffer as a voice that a shared mixer reads through a pointer. The
 * constructor fills in the voice and registers it, and the destructor withdraws it. Applications
 * write samples straight into the voice's bytes without the mixer's lock, while play state and
 * gain change only under it.
 */
#include "soundbuffer.h"

#include <algorithm>

namespace bxdsound {

SoundBuffer::SoundBuffer(std::shared_ptr<Mixer> mixer, const DSBUFFERDESC& description)
    : m_pMixer(std::move(mixer)), m_dwFlags(description.dwFlags) {
  const WAVEFORMATEX& format = *description.lpwfxFormat;
  m_Voice.channels = format.nChannels;
  m_Voice.bits = format.wBitsPerSample;
  m_Voice.rate = format.nSamplesPerSec;
  // Rounds down to whole frames: 10 bytes at 4 bytes a frame give 2 frames, though all 10 bytes
  // can still be locked.
  m_Voice.frames = description.dwBufferBytes / format.nBlockAlign;
  m_Voice.data.assign(description.dwBufferBytes, format.wBitsPerSample == 8 ? 0x80 : 0x00);  // silence
  std::lock_guard<std::mutex> guard(m_pMixer->Lock());
  // Comes last, because the mixer may read the voice as soon as the lock is released.
  m_pMixer->Add(&m_Voice);
}

SoundBuffer::~SoundBuffer() {
  std::lock_guard<std::mutex> guard(m_pMixer->Lock());
  m_pMixer->Remove(&m_Voice);
}

ULONG SoundBuffer::AddRef() { return ++m_nReferences; }

ULONG SoundBuffer::Release() {
  ULONG left = --m_nReferences;
  // The count is returned from a local, since the member is gone after this.
  if (left == 0) delete this;
  return left;
}

HRESULT SoundBuffer::Lock(DWORD offset, DWORD bytes, LPVOID* audio1, LPDWORD bytes1, LPVOID* audio2, LPDWORD bytes2,
                          DWORD flags) {
  DWORD size = static_cast<DWORD>(m_Voice.data.size());
  if (flags & DSBLOCK_ENTIREBUFFER) bytes = size;
  if (audio1 == nullptr || bytes1 == nullptr || offset >= size || bytes == 0 || bytes > size) return DSERR_INVALIDPARAM;
  // The range wraps at the end: in 8 bytes, offset 6 with 4 bytes gives 2 here and 2 from the
  // start.
  DWORD first = std::min(bytes, size - offset);
  *audio1 = m_Voice.data.data() + offset;
  *bytes1 = first;
  DWORD rest = bytes - first;
  if (audio2 != nullptr) *audio2 = rest > 0 ? m_Voice.data.data() : nullptr;
  if (bytes2 != nullptr) *bytes2 = audio2 != nullptr ? rest : 0;
  return DS_OK;
}

bool SoundBuffer::Holds(LPVOID pointer, DWORD bytes) const {
  const BYTE* start = m_Voice.data.data();
  const BYTE* p = static_cast<const BYTE*>(pointer);
  // The size test comes first so that the unsigned subtraction cannot wrap.
  return p >= start && bytes <= m_Voice.data.size() && p - start <= static_cast<ptrdiff_t>(m_Voice.data.size() - bytes);
}

HRESULT SoundBuffer::Unlock(LPVOID audio1, DWORD bytes1, LPVOID audio2, DWORD bytes2) {
  // There is nothing to copy back, so only the pointers and lengths are checked.
  if (audio1 == nullptr || !Holds(audio1, bytes1)) return DSERR_INVALIDPARAM;
  if (audio2 != nullptr && !Holds(audio2, bytes2)) return DSERR_INVALIDPARAM;
  return DS_OK;
}

HRESULT SoundBuffer::Play(DWORD reserved, DWORD priority, DWORD flags) {
  if (reserved != 0 || priority != 0) return DSERR_INVALIDPARAM;
  std::lock_guard<std::mutex> guard(m_pMixer->Lock());
  // The position is left alone, so a stopped buffer resumes where it was.
  m_Voice.playing = true;
  m_Voice.looping = (flags & DSBPLAY_LOOPING) != 0;
  return DS_OK;
}

HRESULT SoundBuffer::Stop() {
  std::lock_guard<std::mutex> guard(m_pMixer->Lock());
  m_Voice.playing = false;
  return DS_OK;
}

HRESULT SoundBuffer::SetVolume(LONG volume) {
  if (!(m_dwFlags & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
  if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
  float gain = GainOf(volume);
  std::lock_guard<std::mutex> guard(m_pMixer->Lock());
  m_Voice.gain = gain;
  return DS_OK;
}

HRESULT SoundBuffer::GetStatus(LPDWORD status) {
  if (status == nullptr) return DSERR_INVALIDPARAM;
  std::lock_guard<std::mutex> guard(m_pMixer->Lock());
  *status = 0;
  if (m_Voice.playing) *status = DSBSTATUS_PLAYING | (m_Voice.looping ? DSBSTATUS_LOOPING : 0);
  return DS_OK;
}

}  // namespace bxdsound
