// The settings of the web layer that the real platform keeps in the system's Internet
// options, and the hooks its tests use.
#pragma once

#include <cstddef>
#include <string>

#include "win32/wintypes.h"

struct BxInetOptions {
  // A server that does not accept the connection within this time ends the request.
  long nConnectTimeoutMs = 20000;
  // A transfer that stays below one byte a second for this long ends with what it
  // received.
  long nStallTimeoutSeconds = 30;
  // A WinINet answer longer than this many bytes ends its request with
  // ERROR_NOT_ENOUGH_MEMORY: the layer keeps the whole answer for InternetReadFile.
  size_t nAnswerLimitBytes = 4 * 1024 * 1024;
  // Certificates to trust instead of the system's (PEM); empty for the system's.
  std::string strCaFile;
};

// Applies to the requests started afterwards.
void BxInetSetOptions(const BxInetOptions& options);
BxInetOptions BxInetGetOptions();

// Makes the next CoInitialize of the process fail with `result` (0 for none).
void BxInetTestFailNextCoInitialize(HRESULT result);
