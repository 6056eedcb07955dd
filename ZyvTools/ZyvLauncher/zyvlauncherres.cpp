// The launcher's dialogs. Their pictures and icon are made by tools/dialogart.
#include <bxresource.h>

#include <iterator>

#include "resource.h"

namespace {

constexpr DWORD kDialogStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
// BS_BITMAP makes a button show a picture in place of its text; for the main dialog, OnInitDialog
// sets the pictures.
constexpr DWORD kFaceButton = WS_VISIBLE | WS_TABSTOP | BS_BITMAP | BS_FLAT;

// Each row gives class, text, number, style, left, top, width, height and the picture's number, or
// 0 for none. The background is 300 by 308 like the dialog in kDialogs, so the two change
// together. The account field starts at 102 and is 101 wide, ending at 203, clear of the buttons
// at 214.
const BxDialogItemTemplate kLauncherItems[] = {
    {WC_STATICA, "", IDC_STATIC, WS_VISIBLE | SS_BITMAP, 0, 0, 300, 308, IDB_BACKGROUND},
    {WC_EDITA, "", IDC_ACCOUNT_ID, WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 102, 233, 101, 15, 0},
    {WC_EDITA, "", IDC_PASSWORD, WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_PASSWORD | ES_AUTOHSCROLL, 102, 251, 101, 15,
     0},
    {WC_BUTTONA, "Enter", IDOK, kFaceButton | BS_DEFPUSHBUTTON, 214, 232, 50, 16, 0},
    {WC_BUTTONA, "Exit", IDCANCEL, kFaceButton, 214, 251, 50, 15, 0},
    {WC_BUTTONA, "Create Account", IDC_CREATE_ACCOUNT, kFaceButton, 110, 278, 65, 15, 0},
    {WC_BUTTONA, "Account Manager", IDC_ACCOUNT_MANAGER, kFaceButton, 190, 278, 65, 15, 0},
    {WC_STATICA, "", IDC_NOTICE, WS_VISIBLE | SS_CENTER, 14, 182, 275, 33, 0},
    {WC_STATICA, "Initializing...", IDC_STATUS, WS_VISIBLE | SS_CENTER, 13, 216, 277, 8, 0},
};

// The cancel button carries IDOK, so a click or the Enter key arrives as IDOK, while Esc sends
// IDCANCEL.
const BxDialogItemTemplate kDownloadItems[] = {
    {WC_BUTTONA, "Cancel and Exit", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 63, 58, 65, 14, 0},
    {PROGRESS_CLASSA, "", IDC_OVERALL_PROGRESS, WS_VISIBLE | PBS_SMOOTH, 7, 40, 172, 9, 0},
    {WC_STATICA, "Downloading...", IDC_DOWNLOAD_STATUS, WS_VISIBLE | SS_CENTER, 7, 14, 127, 24, 0},
    {PROGRESS_CLASSA, "", IDC_FILE_PROGRESS, WS_VISIBLE | PBS_SMOOTH, 137, 15, 41, 7, 0},
};

const BxDialogItemTemplate kSelectCharacterItems[] = {
    {WC_STATICA, "", IDC_STATIC, WS_VISIBLE | SS_BITMAP, 0, 0, 173, 215, IDB_SELECT_BACKGROUND},
    {WC_BUTTONA, "Cancel", IDCANCEL, kFaceButton, 53, 193, 67, 15, 0},
};

// Item counts come from std::size, so a new row in a table needs no change here.
const BxDialogTemplate kDialogs[] = {
    {IDD_ZYVLAUNCHER_DIALOG, "Brallox Launcher", kDialogStyle, 300, 308, 8, "MS Shell Dlg", kLauncherItems,
     std::size(kLauncherItems)},
    {IDD_DOWNLOAD, "Update Brallox", kDialogStyle, 186, 81, 8, "MS Shell Dlg", kDownloadItems,
     std::size(kDownloadItems)},
    {IDD_SELECT_CHARACTER, "Select Brallox Character", kDialogStyle, 173, 215, 8, "MS Shell Dlg",
     kSelectCharacterItems, std::size(kSelectCharacterItems)},
};

// Nothing uses this object by name: its constructor does the work during static initialisation,
// after the tables above it.
const BxResourceScript kScript(kDialogs, std::size(kDialogs));

}  // namespace
