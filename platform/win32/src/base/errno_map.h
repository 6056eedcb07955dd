// The system error code that a failed POSIX call's errno stands for.
#pragma once

#include "win32/wintypes.h"

namespace bxwin {

// A missing name is ERROR_FILE_NOT_FOUND and an existing one ERROR_ALREADY_EXISTS;
// callers whose real counterpart reports those apart (a missing folder, CREATE_NEW)
// decide those two cases themselves.
DWORD ErrorFromErrno(int error);

}  // namespace bxwin
