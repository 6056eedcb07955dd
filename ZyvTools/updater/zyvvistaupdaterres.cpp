// The updater's dialog. Its icon is made by tools/dialogart.
#include <bxresource.h>

#include <iterator>

#include "resource.h"

namespace {

// Both items end at 160 + 50 = 7 + 203 = 210 dialog units, which leaves a margin of 7 in the 217
// wide dialog; the button ends at 60 + 14 = 74, again 7 short of the height of 81.
const BxDialogItemTemplate kUpdaterItems[] = {
    {WC_BUTTONA, "OK", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 160, 60, 50, 14, 0},
    {WC_STATICA, "Brallox Updater", IDC_STATIC, WS_VISIBLE | SS_CENTER, 7, 25, 203, 8, 0},
};

const BxDialogTemplate kDialogs[] = {
    {IDD_ZYVVISTAUPDATER_DIALOG, "Brallox Updater", DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 217, 81, 8,
     "MS Shell Dlg", kUpdaterItems, std::size(kUpdaterItems)},
};

const BxResourceScript kScript(kDialogs, std::size(kDialogs));

}  // namespace
