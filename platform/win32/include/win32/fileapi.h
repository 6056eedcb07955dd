// Listing a folder: FindFirstFile, FindNextFile, FindClose; a file's attributes, size and
// times: GetFileAttributesEx.
//
// The pattern's last component may hold '*' and '?', matched as the system does
// (ignoring case; '?' also matches nothing before a '.' or at the end of the name;
// "*.*" is every name, "*." every name without a '.'); the folders before it are
// Windows-style ('\' or '/', their case as the files on disk have it). "." and ".."
// are listed like any other entry. A search lists the folder as it was when it began,
// sorted by name ignoring case (as NTFS returns it).
#pragma once

#include "win32/winbase.h"
#include "win32/wintypes.h"

// 100-nanosecond intervals since 1 January 1601 (UTC).
struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};
typedef FILETIME* LPFILETIME;

#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u

struct WIN32_FIND_DATAW {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  WCHAR cFileName[MAX_PATH];
  WCHAR cAlternateFileName[14];  // no short names here: always empty
};
typedef WIN32_FIND_DATAW* LPWIN32_FIND_DATAW;
static_assert(sizeof(WIN32_FIND_DATAW) == 592, "WIN32_FIND_DATAW keeps the system's layout");

// The same with names in the system code page.
struct WIN32_FIND_DATAA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  CHAR cFileName[MAX_PATH];
  CHAR cAlternateFileName[14];
};
typedef WIN32_FIND_DATAA* LPWIN32_FIND_DATAA;
static_assert(sizeof(WIN32_FIND_DATAA) == 320, "WIN32_FIND_DATAA keeps the system's layout");

// The first entry that matches `pattern` and a handle for the rest. Fails with
// INVALID_HANDLE_VALUE and ERROR_FILE_NOT_FOUND when nothing matches (also for a
// pattern that ends in '\'), ERROR_PATH_NOT_FOUND when the folder is missing.
HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data);
HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data);
// The next entry; FALSE with ERROR_NO_MORE_FILES after the last.
BOOL FindNextFileW(HANDLE search, LPWIN32_FIND_DATAW data);
BOOL FindNextFileA(HANDLE search, LPWIN32_FIND_DATAA data);
// Ends a search; FALSE with ERROR_INVALID_HANDLE for a handle that is no search.
BOOL FindClose(HANDLE search);

// What GetFileAttributesEx tells of a file.
struct WIN32_FILE_ATTRIBUTE_DATA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
};
typedef WIN32_FILE_ATTRIBUTE_DATA* LPWIN32_FILE_ATTRIBUTE_DATA;
static_assert(sizeof(WIN32_FILE_ATTRIBUTE_DATA) == 36, "WIN32_FILE_ATTRIBUTE_DATA keeps the system's layout");

enum GET_FILEEX_INFO_LEVELS { GetFileExInfoStandard, GetFileExMaxInfoLevel };

// The attributes, times and size of the file or folder `name` (Windows-style, its case
// as the listing gives it) into a WIN32_FILE_ATTRIBUTE_DATA, as its listing entry gives
// them, from one look at the file when the name is written as on disk. A link is
// described by what it points to. Fails with ERROR_FILE_NOT_FOUND when the file is
// missing, ERROR_PATH_NOT_FOUND when a folder on its way is, ERROR_INVALID_PARAMETER
// for a null argument or another level.
BOOL GetFileAttributesExA(LPCSTR name, GET_FILEEX_INFO_LEVELS level, LPVOID information);
