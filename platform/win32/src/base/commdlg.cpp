/*
 * Both file dialogs return at once, as if the user had cancelled.
 */
#include "commdlg.h"

BOOL GetOpenFileNameA(LPOPENFILENAMEA) { return FALSE; }

BOOL GetSaveFileNameA(LPOPENFILENAMEA) { return FALSE; }

DWORD CommDlgExtendedError() { return 0; }
