// The common controls of the framework: the progress bar.
#pragma once

#include <afxwin.h>
#include <commctrl.h>

// A bar that fills from the left in proportion to its position within its range
// (0 to 100 at first). Positions outside the range are taken as its nearest end.
class CProgressCtrl : public CWnd {
 public:
  void SetRange(short nLower, short nUpper);
  void SetRange32(int nLower, int nUpper);
  void GetRange(int& nLower, int& nUpper) const;
  // Returns the position before.
  int SetPos(int nPos);
  int GetPos() const;
};
