/*
 * Keeps, for each thread, a last-error code and the errno value behind it. SetLastError derives
 * the errno from the code through ErrnoNearest. HostSetLastErrorFromErrno keeps the exact errno
 * and derives the code, so HostLastErrorText gives the C library's own reason when there is one.
 * The two mappings are not inverses: EISDIR becomes ERROR_ACCESS_DENIED, which alone would read
 * back as EACCES.
 */
#include "host/win/last_error.h"

#include <cerrno>
#include <cstring>

namespace {
thread_local DWORD t_lastError = ERROR_SUCCESS;
// The errno value behind t_lastError, whose text names the reason.
thread_local int t_lastErrno = 0;

// Any code not listed maps to EINVAL.
int ErrnoNearest(DWORD error) {
    switch (error) {
    case ERROR_SUCCESS: return 0;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_NO_MORE_FILES: return ENOENT;
    case ERROR_ACCESS_DENIED: return EACCES;
    case ERROR_INVALID_HANDLE: return EBADF;
    case ERROR_NOT_ENOUGH_MEMORY: return ENOMEM;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_INSUFFICIENT_BUFFER: return ERANGE;
    default: return EINVAL;
    }
}

// strerror_r in either of its two forms (GNU returns the text, POSIX fills the buffer).
[[maybe_unused]] const char* ErrorText(char* result, const char*) {
    return result;
}
[[maybe_unused]] const char* ErrorText(int, const char* buffer) {
    return buffer;
}
} // namespace

DWORD GetLastError() {
    return t_lastError;
}

void SetLastError(DWORD error) {
    t_lastError = error;
    t_lastErrno = ErrnoNearest(error);
}

std::string HostLastErrorText() {
    char buffer[256] = {};
    return ErrorText(strerror_r(t_lastErrno, buffer, sizeof buffer), buffer);
}

void HostSetLastErrorFromErrno(int error) {
    t_lastError = HostErrorFromErrno(error);
    t_lastErrno = error;
}

// Any errno value not listed becomes ERROR_INVALID_PARAMETER.
DWORD HostErrorFromErrno(int error) {
    switch (error) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EBADF: return ERROR_INVALID_HANDLE;
    default: return ERROR_INVALID_PARAMETER;
    }
}
