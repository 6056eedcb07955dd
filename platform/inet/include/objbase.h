// Start-up of the component library on a thread.
#pragma once

#include <unknwn.h>

// Prepares the calling thread to use components. S_OK the first time on a thread,
// S_FALSE when it was prepared already; every success is matched by CoUninitialize.
HRESULT CoInitialize(LPVOID reserved);
// Undoes one CoInitialize. The last one of the process stops every transfer still
// running and waits for it.
void CoUninitialize();
