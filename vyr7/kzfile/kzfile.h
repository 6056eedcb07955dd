// Files on disk and members of ZGA archives behind one interface, whole-file buffers
// and the text-line reader. Every operation takes an archive first: null means the
// disk (relative to the current folder), an archive means one of its members
// (relative to the archive's current directory). Names on disk may use '\' or '/'.
#pragma once

#include <cstdio>

#include "kz.h"

#define KZ_FILE_NAME_SIZE 256u
#define KZ_ZGA_MEMBER_SLOTS 8u

// An open disk file, an open archive member, or a record of an archive's listing.
// The first fields mirror an archive entry.
struct __KZFILEHANDLE {
  DWORD type;
  char name[KZ_FILE_NAME_SIZE];
  DWORD stored_size;
  DWORD uncompressed_size;
  DWORD first_child;
  DWORD next_sibling;
  DWORD entry_offset;
  DWORD position;
  unsigned char* data;
  DWORD data_size;
  FILE* stream;
};

struct __KZZGA;

struct __KZFILESYSDLG {
  HWND owner;
  char* path;
  const char* filter;
  const char* default_extension;
  const char* title;
  DWORD flags;
};

#define KZ_FILESYSDLG_MUST_EXIST 0x00000001u
#define KZ_FILESYSDLG_OVERWRITE_PROMPT 0x00000002u
#define KZ_FILESYSDLG_SAVE 0x00010000u

KZAPI int KZFileExist(__KZZGA* archive, const char* name);
KZAPI int KZSetDirectory(__KZZGA* archive, const char* path);
KZAPI char* KZGetDirectory(__KZZGA* archive, char* buffer, DWORD length);
KZAPI __KZFILEHANDLE* KZOpenFile(__KZZGA* archive, const char* name);
KZAPI void KZCloseFile(__KZFILEHANDLE* handle);
KZAPI DWORD KZFileGetSize(__KZFILEHANDLE* handle);
KZAPI DWORD KZFileRead(__KZFILEHANDLE* handle, void* buffer, DWORD count);
KZAPI DWORD KZFileWrite(__KZFILEHANDLE* handle, const void* data, DWORD count);
// origin: 0 start, 1 current, 2 end (low 8 bits); 1 on success.
KZAPI int KZFileSeek(__KZFILEHANDLE* handle, LONG offset, DWORD origin);
KZAPI DWORD KZFileTell(__KZFILEHANDLE* handle);

// Reads a whole file into a new tracked block, stored in *buffer, and returns its
// size; 0 on failure or for an empty file (then *buffer is untouched). A zero byte
// stands behind the data, so text readers always find an end.
KZAPI DWORD KZFileBufferRead(__KZZGA* archive, const char* name, unsigned char** buffer);
KZAPI void KZFileBufferRelease(void* buffer);

// Copies one line from *cursor into `line` (at most line_size - 1 characters, then a
// terminator; longer lines are cut but consumed whole), drops '\r' and '\n' and,
// with strip_blanks, spaces. Moves the cursor past the line and its '\n' or zero and
// returns the number of characters consumed; 0 when the cursor or the line is null.
KZAPI DWORD KZReadTextLine(const char** cursor, char* line, DWORD line_size, int strip_blanks);

// Shows the open or save dialog; non-zero when the user chose a file.
KZAPI int KZFileOpenSysDlg(__KZFILESYSDLG* dialog);

// Shapes of the C stream functions, for decoders that take stream callbacks.
KZAPI size_t KZFileReadCompatible(void* buffer, size_t size, size_t count, void* handle);
KZAPI int KZFileSeekCompatible(void* handle, long offset, int origin);
KZAPI int KZFileSeek64Compatible(void* handle, int64_t offset, int origin);
KZAPI long KZFileTellCompatible(void* handle);
