// Resource numbers of the updater.
#pragma once

#define IDR_MAINFRAME 128
#define IDD_ZYVVISTAUPDATER_DIALOG 102
