// What the login family's messages leave for the screens and for the game login; all 0
// at start unless said.
#pragma once

#include <windows.h>

struct LoginRecords {
  INT gameLoginAccepted = 0;
  INT loginValue1 = 0;
  INT loginValue2 = 0;
  INT loginValue3 = 1;
  INT recordByte79 = 0;  // of the own player's record
  INT serverValue = 0;   // kept from the game server's value message; nothing reads it
};
