// The resources of a program: its dialog templates, bitmaps and icons. A program's
// resource script (a source file of its own) describes them in these records and
// hands them to the framework through static BxResourceScript objects, so that they
// are there before the application starts. Pictures are PNG data.
#pragma once

#include <afxwin.h>
#include <commctrl.h>

#include <cstddef>

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

// The window classes of dialog items (compared without regard to case).
#define WC_BUTTONA "Button"
#define WC_EDITA "Edit"
#define WC_STATICA "Static"

// One control of a dialog. The style is the control's whole style (WS_CHILD is
// implied; WS_VISIBLE is not). Position and size are in dialog units. nImageID names
// the bitmap an SS_BITMAP static shows (0 for none).
struct BxDialogItemTemplate {
  LPCSTR pszClass;
  LPCSTR pszText;
  int nID;
  DWORD dwStyle;
  short x;
  short y;
  short cx;
  short cy;
  UINT nImageID;
};

// A dialog: its caption, style (WS_SYSMENU gives it a close box), the size of its
// client area in dialog units, its font, and its controls in creation order; later
// controls lie over earlier ones.
struct BxDialogTemplate {
  UINT nID;
  LPCSTR pszCaption;
  DWORD dwStyle;
  short cx;
  short cy;
  WORD wPointSize;
  LPCSTR pszFaceName;
  const BxDialogItemTemplate* pItems;
  size_t nItems;
};

#define BX_RT_BITMAP 2u
#define BX_RT_ICON 3u

struct BxImageResource {
  UINT nType;  // BX_RT_BITMAP or BX_RT_ICON
  UINT nID;
  const BYTE* pData;  // a PNG file
  size_t nSize;
};

// Registers resources at static initialisation; a later record with the same type and
// id replaces an earlier one. The records must stay valid for the program's life.
class BxResourceScript {
 public:
  BxResourceScript(const BxDialogTemplate* pDialogs, size_t nDialogs);
  BxResourceScript(const BxImageResource* pImages, size_t nImages);
};

// The pixel size of one average character of a face and point size: the dialog base
// units that four horizontal and eight vertical dialog units make. FALSE when no font
// can be loaded.
BOOL BxGetDialogBaseUnits(LPCSTR pszFaceName, WORD wPointSize, SIZE* pUnits);
