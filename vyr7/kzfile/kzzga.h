// ZGA archives: a tree of directories and zlib-compressed files in one file. An open
// archive keeps a current directory, the listing of that directory and up to eight
// open members, each decompressed whole when opened. Members are reached through
// the file operations with the archive as their first argument. Each directory's
// entries are read from the file once per open archive: later walks, listings and
// member opens by a name with a folder use what was read; the file itself is read whole
// once while it stays unchanged, however often it is opened, and an open of it then does
// not open the file: the archive holds no file open, only its bytes. A member of such
// kept bytes is inflated once and copied at its later opens, within a budget.
#pragma once

#include "kzfile.h"

#define KZ_SUBSET_ZGA 0x009f1200u
#define KZ_ZGA_ENTRY_SIZE 276u
#define KZ_ZGA_DIRECTORY_SIZE 260u

// One entry as stored in the file (little-endian).
#pragma pack(push, 1)
struct KZZGAENTRY {
  DWORD type;  // 1 = file, anything else a directory
  char name[KZ_FILE_NAME_SIZE];
  DWORD stored_size;
  DWORD uncompressed_size;
  DWORD first_child;
  DWORD next_sibling;
};
#pragma pack(pop)
static_assert(sizeof(KZZGAENTRY) == KZ_ZGA_ENTRY_SIZE, "an archive entry is 276 bytes");

#define KZ_ZGA_ENTRY_FILE 1u
#define KZ_ZGA_ROOT_OFFSET 4u
// The bytes of inflated members kept to be copied at their next open.
#define KZ_ZGA_INFLATED_MEMBERS_BUDGET (32u << 20)

// An open archive's bytes, shared with every other open of the same unchanged file, and
// its directory chains walked so far.
struct KZZGACONTENT;

struct __KZZGA {
  KZINTERFACE header;
  __KZARRAY* listing;  // __KZFILEHANDLE records of the current directory, in chain order
  __KZFILEHANDLE members[KZ_ZGA_MEMBER_SLOTS];
  char directory[KZ_ZGA_DIRECTORY_SIZE];  // "/" or "/a/b/"
  DWORD file_size;
  KZZGACONTENT* content;
};

KZAPI int KZOpenZGA(__KZZGA** out, const char* path);
KZAPI int KZCloseZGA(void* archive);

// The archive side of KZSetDirectory and KZOpenFile.
KZAPI int KZ_zga_SetDirectory(__KZZGA* archive, const char* path);
KZAPI __KZFILEHANDLE* KZ_zga_OpenFile(__KZZGA* archive, const char* name);

// The bytes the kept inflated members hold now.
KZAPI size_t KZ_zga_InflatedMemberBytes(void);
