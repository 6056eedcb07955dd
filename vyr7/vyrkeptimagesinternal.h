// Parsed files shared by everything one loader loads from the same bytes: the first load
// of a file parses it into a source object nobody else sees, and every load of those
// bytes by that loader (and every copy made of such a load) becomes a user of that
// source, reading what never changes after parsing from it. The last user gone frees the
// source.
#pragma once

#include <kzdef.h>
#include <kzzga.h>

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vyr {

// A hash of the length of `bytes`, their first and last bytes and words spread between,
// for caches that then compare the bytes whole: hashing every byte of a file at each of
// its loads would cost more than the comparison that follows, which reads them all anyway.
size_t SampledHash(std::string_view bytes);

class KeptImages {
 public:
  // The format's reader a source was parsed with: another format's reader refuses bytes
  // this one reads, so its loads never share this one's source.
  using Parser = int (*)(void** out, const void* image, DWORD size, DWORD flags);

  // `destroy_source` frees a source; `hide_source`, when given, takes a source a reader has
  // just made out of what the rest of the engine sees, before it is kept.
  explicit KeptImages(void (*destroy_source)(void* source), void (*hide_source)(void* source) = nullptr)
      : destroy_source_(destroy_source), hide_source_(hide_source) {}
  KeptImages(const KeptImages&) = delete;
  KeptImages& operator=(const KeptImages&) = delete;

  // Held across a lookup and the user it makes, so no source goes in between.
  std::unique_lock<std::recursive_mutex> Hold() { return std::unique_lock<std::recursive_mutex>(lock_); }

  // The source `parser` parsed from these bytes with these flags, or null.
  void* Find(std::string_view image, Parser parser, DWORD flags);
  // Keeps `source`, parsed from the bytes by `parser` with the flags, with its first
  // user; false (nothing kept) when memory is short.
  bool Keep(void* source, std::string_view image, Parser parser, DWORD flags, const void* first_user);
  // `user` reads kept `source`'s parsed data from now on; false when memory is short.
  bool AddUser(const void* user, void* source);
  // The source `user` reads, or null for an object that reads none.
  void* SourceOf(const void* user);
  // `user` no longer reads its source (nothing for an object that reads none); the
  // source goes with its last user.
  void Release(const void* user);
  // How many sources are kept.
  size_t Count();

  // What a load of the bytes reads: a new user of the source kept for them, `parser` and
  // `key_flags` (*shared set), or else of the source `parser` makes of them under
  // `parse_flags` (none for a broken image), kept from then on. Null when neither can be
  // had. `new_user` makes a user of a source (null when memory is short); `drop_user`
  // undoes one that cannot be counted.
  void* Use(std::string_view image, Parser parser, DWORD key_flags, DWORD parse_flags,
            const std::function<void*(void* source)>& new_user, void (*drop_user)(void* user), bool* shared);

 private:
  // The bytes are compared whole: other bytes under the same name are parsed anew.
  struct Image {
    Parser parser;
    DWORD flags;
    std::string_view bytes;
    bool operator==(const Image& other) const {
      return parser == other.parser && flags == other.flags && bytes == other.bytes;
    }
  };
  struct ImageHash {
    size_t operator()(const Image& image) const { return SampledHash(image.bytes) ^ image.flags; }
  };
  struct Kept {
    std::string bytes;  // the key's view
    Parser parser;
    DWORD flags;
    void* source;
    DWORD users;
  };

  // The source `parser` makes of the bytes, hidden; null for a broken image.
  void* Parse(std::string_view image, Parser parser, DWORD parse_flags);

  void (*destroy_source_)(void*);
  void (*hide_source_)(void*);
  std::recursive_mutex lock_;
  std::unordered_map<Image, Kept*, ImageHash> by_image_;
  std::unordered_map<const void*, Kept*> by_source_;
  std::unordered_map<const void*, Kept*> by_user_;
};

// Reads the file (null archive: disk) and answers what `kept.Use` makes of its bytes; the
// log tells, under `tag`, a name missing, the file unread, the file loaded and, when what
// `parser` parsed of the same bytes before is read again, "Add reference".
void* LoadKeptFile(KeptImages& kept, __KZZGA* archive, const char* file_name, const char16_t* tag,
                   KeptImages::Parser parser, DWORD key_flags, DWORD parse_flags,
                   const std::function<void*(void* source)>& new_user, void (*drop_user)(void* user));

}  // namespace vyr
