// Fonts and text: private font registration, the font values that font creation
// takes, the format flags of text drawing, and measuring text on a device context.
//
// Face names resolve through one registry shared by drawing (D3DX fonts) and
// measuring: fonts added with AddFontResourceExW first, then the fonts installed on
// the machine (DejaVu, Nanum). A face name the registry lacks takes its substitute:
// "Verdana", "Tahoma", "Arial" and other Latin sans faces DejaVu Sans, "Lucida
// Console" and "Courier New" DejaVu Sans Mono, any other name with non-ASCII letters
// (a Korean face) NanumGothic, everything else DejaVu Sans. A character that the face
// lacks is taken from NanumGothic, NanumGothicCoding (full-width forms), then DejaVu
// Sans, as the system links fonts.
#pragma once

#include "win32/wintypes.h"

struct HDC__;
typedef HDC__* HDC;
typedef INT* LPINT;
typedef SIZE* LPSIZE;

// ---- private fonts ----
#define FR_PRIVATE 0x10u

// Adds every face of a TrueType or OpenType file (a Windows-style path, '\' or '/')
// to the registry for this process; returns the number of faces added, 0 when the
// file is missing or no font. Adding a file again counts another reference. A face
// answers to every family name its file records, in any language.
int AddFontResourceExW(LPCWSTR file_name, DWORD flags, PVOID reserved);
// Drops one reference of a file added before; FALSE when it was not added.
BOOL RemoveFontResourceExW(LPCWSTR file_name, DWORD flags, PVOID reserved);

// ---- values font creation takes ----
#define FW_NORMAL 400
#define FW_SEMIBOLD 600
#define FW_BOLD 700

#define DEFAULT_CHARSET 1
#define OUT_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define DEFAULT_PITCH 0
#define FF_DONTCARE 0

// ---- text drawing format flags ----
#define DT_TOP 0x00000000u
#define DT_LEFT 0x00000000u
#define DT_CENTER 0x00000001u
#define DT_RIGHT 0x00000002u
// Vertical placement of the whole block of lines in the rectangle.
#define DT_VCENTER 0x00000004u
#define DT_BOTTOM 0x00000008u
// Lines break between words (or between Korean characters) where the next would pass
// the rectangle's right edge; a word wider than the rectangle breaks between its
// characters, and every line holds at least one character.
#define DT_WORDBREAK 0x00000010u
// Line feeds and carriage returns do not break the line.
#define DT_SINGLELINE 0x00000020u
// Text outside the rectangle is drawn too.
#define DT_NOCLIP 0x00000100u
// Nothing is drawn: the rectangle becomes the bounds of the laid-out text.
#define DT_CALCRECT 0x00000400u

// ---- measuring ----
// The size of the first `count` characters of `text` in the font of the context (cy:
// the font's height). When `fit` is given, it receives how many characters fit in
// `max_extent` pixels; when `dx` is given, it receives the width of the first 1, 2,
// ... characters up to those that fit (or all when `fit` is null).
BOOL GetTextExtentExPointW(HDC dc, LPCWSTR text, int count, int max_extent, LPINT fit, LPINT dx, LPSIZE size);
