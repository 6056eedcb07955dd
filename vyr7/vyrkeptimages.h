// Parsed files shared by everything loaded from the same bytes: the first load of a file
// parses it into a source object nobody else sees, and every load of those bytes (and
// every copy made of such a load) becomes a user of that source, reading what never
// changes after parsing from it. The last user gone frees the source.
#pragma once

#include <kzdef.h>
#include <kzzga.h>

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vyr {

class KeptImages {
 public:
  explicit KeptImages(void (*destroy_source)(void* source)) : destroy_source_(destroy_source) {}
  KeptImages(const KeptImages&) = delete;
  KeptImages& operator=(const KeptImages&) = delete;

  // Held across a lookup and the user it makes, so no source goes in between.
  std::unique_lock<std::recursive_mutex> Hold() { return std::unique_lock<std::recursive_mutex>(lock_); }

  // The source parsed from these bytes with these flags, or null.
  void* Find(std::string_view image, DWORD flags);
  // Keeps `source`, parsed from the bytes with the flags, with its first user; false
  // (nothing kept) when memory is short.
  bool Keep(void* source, std::string_view image, DWORD flags, const void* first_user);
  // `user` reads kept `source`'s parsed data from now on; false when memory is short.
  bool AddUser(const void* user, void* source);
  // The source `user` reads, or null for an object that reads none.
  void* SourceOf(const void* user);
  // `user` no longer reads its source (nothing for an object that reads none); the
  // source goes with its last user.
  void Release(const void* user);
  // How many sources are kept.
  size_t Count();

  // What a load of the bytes reads: a new user of the source kept for them and
  // `key_flags` (*shared set), or else of the source `parse` makes of them (null for a
  // broken image), kept from then on. Null when neither can be had. `new_user` makes a
  // user of a source (null when memory is short); `drop_user` undoes one that cannot be
  // counted.
  void* Use(std::string_view image, DWORD key_flags, const std::function<void*()>& parse,
            const std::function<void*(void* source)>& new_user, void (*drop_user)(void* user), bool* shared);

 private:
  // The bytes are compared whole: other bytes under the same name are parsed anew.
  struct Image {
    DWORD flags;
    std::string_view bytes;
    bool operator==(const Image& other) const { return flags == other.flags && bytes == other.bytes; }
  };
  // Of a sample of the bytes: hashing every byte of a file at each of its loads would cost
  // more than the comparison that follows, which reads them all anyway.
  struct ImageHash {
    size_t operator()(const Image& image) const;
  };
  struct Kept {
    std::string bytes;  // the key's view
    DWORD flags;
    void* source;
    DWORD users;
  };

  void (*destroy_source_)(void*);
  std::recursive_mutex lock_;
  std::unordered_map<Image, Kept*, ImageHash> by_image_;
  std::unordered_map<const void*, Kept*> by_source_;
  std::unordered_map<const void*, Kept*> by_user_;
};

// Reads the file (null archive: disk) and answers what `kept.Use` makes of its bytes; the
// log tells, under `tag`, a name missing, the file unread, the file loaded and, when what
// was parsed of the same bytes before is read again, "Add reference".
void* LoadKeptFile(KeptImages& kept, __KZZGA* archive, const char* file_name, const char16_t* tag, DWORD key_flags,
                   const std::function<void*(const void* image, DWORD size)>& parse,
                   const std::function<void*(void* source)>& new_user, void (*drop_user)(void* user));

}  // namespace vyr
