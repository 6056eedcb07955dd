// What the socket layer adds beside the Windows names: the hooks through which tests
// reach the bounded waits of connects and sends, and failing sends.
#pragma once

#include <windows.h>

// The longest a connect or a send waits before it fails with WSAETIMEDOUT.
#define BX_SOCKET_WAIT_BOUND_MS 10000u

// Replaces the bound of connect and send waits (milliseconds) and returns the previous one.
DWORD BxTestSetSocketWaitBound(DWORD milliseconds);

// How many times a connect or a send has waited for the socket (with the bound above)
// since the process started: a caller that must never wait checks it stays the same.
DWORD BxTestSocketWaits();

// Makes the next `count` calls of WSASend fail with `error` before anything is written.
void BxTestFailSends(DWORD count, int error);
