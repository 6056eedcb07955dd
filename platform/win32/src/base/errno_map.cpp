/*
 * Translates errno values into system error codes with one switch. A value without its own case
 * becomes ERROR_ACCESS_DENIED, so even an unforeseen errno yields an error code.
 */
#include "errno_map.h"

#include <cerrno>

namespace bxwin {

DWORD ErrorFromErrno(int error) {
  switch (error) {
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EEXIST:
      return ERROR_ALREADY_EXISTS;
    case EXDEV:
      return ERROR_NOT_SAME_DEVICE;
    case ENOSPC:
      return ERROR_DISK_FULL;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case EINVAL:
    case ENAMETOOLONG:
      return ERROR_INVALID_PARAMETER;
    default:  // EACCES, EPERM, EROFS, EISDIR, EBUSY, ENOTEMPTY...
      return ERROR_ACCESS_DENIED;
  }
}

}  // namespace bxwin
