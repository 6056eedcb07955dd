/*
 * Loads files so that equal bytes read by the same parser with the same key flags share one parsed
 * source. LoadKeptFile reads the file and passes its bytes to Use, which either finds a kept
 * source or parses and keeps a new one, and registers the resulting user. One Kept record per
 * source is reachable through three maps, by image, by source and by user, and its count of users
 * decides when it goes. The maps and counts are guarded by one recursive lock.
 */
#include "vyrkeptimagesinternal.h"

#include <kzfile.h>
#include <kzoutput.h>

#include <cstdint>
#include <cstring>
#include <new>

namespace vyr {

namespace {

// The hash sees the length, the first and last bytes and words spread evenly between.
constexpr size_t kHashedEdge = 64;
constexpr size_t kHashedWords = 64;

}  // namespace

size_t SampledHash(std::string_view bytes) {
  // The sample is 2 * 64 + 64 * 8 = 640 bytes; anything up to that size is hashed whole.
  constexpr size_t kSample = 2 * kHashedEdge + kHashedWords * sizeof(uint64_t);
  if (bytes.size() <= kSample) return std::hash<std::string_view>()(bytes);
  char sample[kSample];
  memcpy(sample, bytes.data(), kHashedEdge);
  memcpy(sample + kHashedEdge, bytes.data() + bytes.size() - kHashedEdge, kHashedEdge);
  // Dividing by one less than the word count spreads the words from the start to near the end
  // without reading past it: for 1000 bytes the step is 992 / 63 = 15, and the last word covers
  // bytes 945 to 952.
  const size_t step = (bytes.size() - sizeof(uint64_t)) / (kHashedWords - 1);
  for (size_t word = 0; word < kHashedWords; ++word)
    memcpy(sample + 2 * kHashedEdge + word * sizeof(uint64_t), bytes.data() + word * step, sizeof(uint64_t));
  return std::hash<std::string_view>()(std::string_view(sample, kSample)) ^ bytes.size();
}

void* KeptImages::Find(std::string_view image, Parser parser, DWORD flags) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  const auto found = by_image_.find(Image{parser, flags, image});
  return found != by_image_.end() ? found->second->source : nullptr;
}

bool KeptImages::Keep(void* source, std::string_view image, Parser parser, DWORD flags, const void* first_user) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  auto* kept = new (std::nothrow) Kept{{}, parser, flags, source, 1};
  if (kept == nullptr) return false;
  try {
    // The bytes are copied first because the map key is only a view: it must look at the record's
    // own string, not at the caller's buffer, which LoadKeptFile releases.
    kept->bytes.assign(image);
    by_image_.emplace(Image{parser, flags, kept->bytes}, kept);
    by_source_.emplace(source, kept);
    by_user_.emplace(first_user, kept);
    return true;
  } catch (const std::bad_alloc&) {
    // Erasing an entry that was not made yet does nothing. The record is deleted last, since the
    // image key views its bytes. The source is not destroyed here; it stays with the caller.
    by_image_.erase(Image{parser, flags, kept->bytes});
    by_source_.erase(source);
    delete kept;
    return false;
  }
}

bool KeptImages::AddUser(const void* user, void* source) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  const auto found = by_source_.find(source);
  if (found == by_source_.end()) return false;
  try {
    by_user_.emplace(user, found->second);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Counted only once the map entry exists, so a failed insertion leaves the count right.
  ++found->second->users;
  return true;
}

void* KeptImages::SourceOf(const void* user) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  const auto found = by_user_.find(user);
  return found != by_user_.end() ? found->second->source : nullptr;
}

void KeptImages::Release(const void* user) {
  Kept* unused = nullptr;
  {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    const auto found = by_user_.find(user);
    if (found == by_user_.end()) return;
    Kept* kept = found->second;
    by_user_.erase(found);
    // With two users, the first release stops here with a count of 1; the second goes on to take
    // the record out of the other maps.
    if (--kept->users != 0) return;
    by_image_.erase(Image{kept->parser, kept->flags, kept->bytes});
    by_source_.erase(kept->source);
    unused = kept;
  }
  // Destroyed after this function's lock is dropped; no map leads to the source any more, so no
  // lookup can return it.
  destroy_source_(unused->source);
  delete unused;
}

void* KeptImages::Parse(std::string_view image, Parser parser, DWORD parse_flags) {
  void* source = nullptr;
  if (!parser(&source, image.data(), static_cast<DWORD>(image.size()), parse_flags)) return nullptr;
  if (hide_source_ != nullptr) hide_source_(source);
  return source;
}

void* KeptImages::Use(std::string_view image, Parser parser, DWORD key_flags, DWORD parse_flags,
                      const std::function<void*(void* source)>& new_user, void (*drop_user)(void* user), bool* shared) {
  // Held from lookup to registration, so two threads loading the same bytes cannot both parse
  // them. Find, AddUser and Keep lock again, which is why the mutex is recursive.
  std::lock_guard<std::recursive_mutex> hold(lock_);
  void* source = Find(image, parser, key_flags);
  *shared = source != nullptr;
  if (source != nullptr) {
    void* user = new_user(source);
    if (user != nullptr && !AddUser(user, source)) {
      drop_user(user);
      user = nullptr;
    }
    return user;
  }
  // Only a miss gets here, so `parse_flags` plays no part when a kept source is found: whatever
  // must separate two sources belongs in `key_flags`.
  source = Parse(image, parser, parse_flags);
  if (source == nullptr) return nullptr;
  void* user = new_user(source);
  if (user != nullptr && !Keep(source, image, parser, key_flags, user)) {
    drop_user(user);
    user = nullptr;
  }
  // Without a user, whether new_user or Keep failed, nothing was kept and the new source is still
  // owned here.
  if (user == nullptr) destroy_source_(source);
  return user;
}

size_t KeptImages::Count() {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  return by_image_.size();
}

void* LoadKeptFile(KeptImages& kept, __KZZGA* archive, const char* file_name, const char16_t* tag,
                   KeptImages::Parser parser, DWORD key_flags, DWORD parse_flags,
                   const std::function<void*(void* source)>& new_user, void (*drop_user)(void* user)) {
  if (file_name == nullptr) {
    KZOutputLevelString(6, u"[+%ls] File processing error.\n", tag);
    return nullptr;
  }
  unsigned char* data = nullptr;
  const DWORD size = KZFileBufferRead(archive, file_name, &data);
  // A size of 0 counts as a failed read, so an empty file is not parsed.
  if (size == 0) {
    KZOutputLevelString(6, u"[+%ls] File loading fail.\n", tag);
    return nullptr;
  }
  KZOutputTraceString(6, u"[+%ls] File loaded. (File name: \"%hs\")\n", tag, file_name);
  bool shared = false;
  void* user = kept.Use(std::string_view(reinterpret_cast<const char*>(data), size), parser, key_flags, parse_flags,
                        new_user, drop_user, &shared);
  if (shared) KZOutputTraceString(6, u"[+%ls] Add reference. (File name: \"%hs\")\n", tag, file_name);
  // The buffer goes whether or not a user was made; a kept record has its own copy of the bytes.
  KZFileBufferRelease(data);
  return user;
}

}  // namespace vyr
