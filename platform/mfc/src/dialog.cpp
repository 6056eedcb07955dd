// Modal dialogs: built from their templates in pixels of the dialog font's base
// units, initialised, shown and run until EndDialog.
#include "mfcstate.h"

namespace bxmfc {

namespace {

// Returns the first match in creation order, so for ids shared by several items, such as
// IDC_STATIC, the later ones are not found.
Window* FindChild(Window* pDialog, int nID) {
  for (auto& child : pDialog->children)
    if (child->nID == nID) return child.get();
  return nullptr;
}

bool IsDefaultButton(const Window* pChild) {
  return pChild->kind == Kind::kButton && (pChild->dwStyle & 0x0F) == BS_DEFPUSHBUTTON;
}

// Four horizontal or eight vertical units make one base unit: with a base of 6 by 13 pixels, a 40
// by 16 item becomes 60 by 26. Sizes are scaled apart from positions, so items of equal template
// size stay equal in pixels wherever they lie.
RECT ItemRect(const BxDialogItemTemplate& item, SIZE units) {
  int x = MulDivRound(item.x, units.cx, 4);
  int y = MulDivRound(item.y, units.cy, 8);
  return RECT{x, y, x + MulDivRound(item.cx, units.cx, 4), y + MulDivRound(item.cy, units.cy, 8)};
}

bool CreateItems(Window* pDialog, const BxDialogTemplate& dialog) {
  for (size_t i = 0; i < dialog.nItems; ++i) {
    const BxDialogItemTemplate& item = dialog.pItems[i];
    bool bKnown = false;
    Kind kind = KindOfClass(item.pszClass, &bKnown);
    // Items made so far stay in the dialog; DoModal destroys them with it.
    if (!bKnown) return false;
    Window* pChild = CreateChild(pDialog, kind, item.nID, item.dwStyle, ItemRect(item, pDialog->baseUnits), item.pszText);
    // The dialog record owns this font and the items only borrow its handle, so pDialogFont must
    // be set before items are created.
    pChild->hFont = HandleFromFont(pDialog->pDialogFont.get());
    if (item.nImageID != 0) {
      Image* pImage = ResourceImage(BX_RT_BITMAP, item.nImageID);
      Send(pChild, kind == Kind::kButton ? BM_SETIMAGE : STM_SETIMAGE, IMAGE_BITMAP,
           reinterpret_cast<LPARAM>(pImage));
    }
  }
  return true;
}

Window* FirstTabStop(Window* pDialog) {
  for (auto& child : pDialog->children)
    if (CanTakeFocus(child.get())) return child.get();
  return nullptr;
}

}  // namespace

LRESULT DialogProcedure(Window* pWindow, UINT nMessage, WPARAM, LPARAM) {
  switch (nMessage) {
    case WM_CLOSE: {
      // The close box acts as the Cancel button, unless that button is disabled.
      Window* pCancel = FindChild(pWindow, IDCANCEL);
      // A dialog with no Cancel button still gets the IDCANCEL command, with a null control
      // handle, so the close box works there too.
      if (pCancel == nullptr || IsEnabled(pCancel))
        Send(pWindow, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
             reinterpret_cast<LPARAM>(pCancel != nullptr ? HandleOf(pCancel) : nullptr));
      return 0;
    }
    // The answer packs the id in the low word and DC_HASDEFID in the high word. The first default
    // button in creation order wins; without one, IDOK is reported.
    case DM_GETDEFID:
      for (auto& child : pWindow->children)
        if (IsDefaultButton(child.get())) return MAKELONG(child->nID, DC_HASDEFID);
      return MAKELONG(IDOK, DC_HASDEFID);
    default:
      return 0;
  }
}

}  // namespace bxmfc

using bxmfc::Window;

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

INT_PTR CDialog::DoModal() {
  const BxDialogTemplate* pTemplate = bxmfc::FindDialogTemplate(m_nIDTemplate);
  if (pTemplate == nullptr || bxmfc::WindowOf(m_hWnd) != nullptr) return -1;
  // The font comes first because its metrics turn the template's dialog units into the window's
  // pixel size.
  std::unique_ptr<bxmfc::Font> font =
      bxmfc::Font::Create(pTemplate->pszFaceName, bxmfc::PixelHeightOfPoints(pTemplate->wPointSize));
  if (font == nullptr) return -1;
  SIZE units{font->AverageCharWidth(), font->Height()};
  Window* pDialog = bxmfc::CreateTopLevel(pTemplate->pszCaption, pTemplate->dwStyle,
                                          bxmfc::MulDivRound(pTemplate->cx, units.cx, 4),
                                          bxmfc::MulDivRound(pTemplate->cy, units.cy, 8));
  if (pDialog == nullptr) return -1;
  pDialog->pDialogFont = std::move(font);
  pDialog->baseUnits = units;
  pDialog->hFont = bxmfc::HandleFromFont(pDialog->pDialogFont.get());
  // Attached before WM_INITDIALOG is sent, so that the message reaches this object's OnInitDialog.
  bxmfc::Attach(pDialog, this);
  if (!bxmfc::CreateItems(pDialog, *pTemplate)) {
    bxmfc::DestroyWindowRecord(pDialog);
    return -1;
  }

  // ActiveModal has to be asked before PushModal below, or the new dialog would be taken for its
  // own owner.
  Window* pOwner = m_pParentWnd != nullptr ? bxmfc::TopLevelOf(bxmfc::WindowOf(m_pParentWnd->m_hWnd))
                                           : bxmfc::ActiveModal();
  // Remembers whether this call did the disabling; an owner that was disabled beforehand stays so
  // afterwards.
  bool bDisableOwner = pOwner != nullptr && (pOwner->dwStyle & WS_DISABLED) == 0;
  if (bDisableOwner) pOwner->dwStyle |= WS_DISABLED;
  bxmfc::PushModal(pDialog);

  // A nonzero result from OnInitDialog asks for the default focus, which is given only if the
  // handler set none. The handler may also have destroyed the window, hence the IsLive checks from
  // here on.
  if (bxmfc::Send(pDialog, WM_INITDIALOG, 0, 0) != 0 && bxmfc::IsLive(pDialog) && pDialog->pFocus == nullptr) {
    if (Window* pFirst = bxmfc::FirstTabStop(pDialog)) bxmfc::SetFocusTo(pFirst);
  }
  // EndDialog called within OnInitDialog skips the loop, and the dialog is never shown.
  if (bxmfc::IsLive(pDialog) && !pDialog->bEnded) {
    ShowWindow(SW_SHOW);
    bxmfc::RunModalLoop(pDialog);
  }
  // Read before the record is destroyed; a dialog whose window vanished during the run yields -1.
  int nResult = bxmfc::IsLive(pDialog) ? pDialog->nResult : -1;

  bxmfc::PopModal(pDialog);
  // The owner may have gone while the dialog ran, so it is checked before its style is touched.
  if (bDisableOwner && bxmfc::IsLive(pOwner)) pOwner->dwStyle &= ~WS_DISABLED;
  bxmfc::DestroyWindowRecord(pDialog);
  return nResult;
}

// Only records the result and raises the flag; DoModal does the teardown, so the calling handler
// can go on using the window. A second call before then replaces the result.
void CDialog::EndDialog(int nResult) {
  Window* pDialog = bxmfc::WindowOf(m_hWnd);
  if (pDialog == nullptr) return;
  pDialog->nResult = nResult;
  pDialog->bEnded = true;
}

void CDialog::MapDialogRect(LPRECT lpRect) const {
  Window* pDialog = bxmfc::WindowOf(m_hWnd);
  if (pDialog == nullptr) return;
  SIZE units = pDialog->baseUnits;
  // Scales each edge by itself, unlike ItemRect, so after rounding a width can differ by a pixel
  // from that of an item of the same size.
  lpRect->left = bxmfc::MulDivRound(lpRect->left, units.cx, 4);
  lpRect->right = bxmfc::MulDivRound(lpRect->right, units.cx, 4);
  lpRect->top = bxmfc::MulDivRound(lpRect->top, units.cy, 8);
  lpRect->bottom = bxmfc::MulDivRound(lpRect->bottom, units.cy, 8);
}

BOOL CDialog::OnInitDialog() { return TRUE; }

void CDialog::OnOK() { EndDialog(IDOK); }

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // Handled ahead of the message map; the value OnInitDialog returns becomes the message's result,
  // which DoModal uses to decide on the focus.
  if (message == WM_INITDIALOG) {
    *pResult = OnInitDialog();
    return TRUE;
  }
  return CWnd::OnWndMsg(message, wParam, lParam, pResult);
}

// OK and Cancel that the map leaves to the dialog end it.
BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The map goes first, so a class's own handler for IDOK or IDCANCEL replaces OnOK or OnCancel,
  // and the dialog then stays open unless that handler ends it.
  if (CWnd::OnCommand(wParam, lParam)) return TRUE;
  if (HIWORD(wParam) != BN_CLICKED) return FALSE;
  if (LOWORD(wParam) == IDOK) {
    OnOK();
    return TRUE;
  }
  if (LOWORD(wParam) == IDCANCEL) {
    OnCancel();
    return TRUE;
  }
  return FALSE;
}
