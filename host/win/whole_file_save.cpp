#include "host/win/whole_file_save.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/types.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/win/last_error.h"
#include "host/win/paths.h"

namespace {

bool WriteAll(int fd, const char* bytes, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t wrote = ::write(fd, bytes + done, size - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote < 0) return false;
        if (wrote == 0) {
            errno = ENOSPC;
            return false;
        }
        done += size_t(wrote);
    }
    return true;
}

void SyncFolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string folder = slash == 0 ? "/" : path.substr(0, slash);
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Fails with the errno value of the step that failed, after the new file is removed.
bool FailRemoving(const std::string& temp) {
    int error = errno;
    ::unlink(temp.c_str());
    HostSetLastErrorFromErrno(error);
    return false;
}

// The new file's name beside path: hidden, unique to this process and call, and short enough for the
// folder even when the file's own name is as long as a name may be.
std::string NewFileBeside(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    constexpr size_t kNameKept = 200;
    size_t slash = path.rfind('/');
    return path.substr(0, slash + 1) + "." + path.substr(slash + 1, kNameKept) + ".new-" +
           std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

// Reads what is left of fd into out.
bool ReadAll(int fd, std::string& out) {
    char chunk[4096];
    for (;;) {
        ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return got == 0;
        out.append(chunk, size_t(got));
    }
}

// Writes size bytes at the start of fd and cuts the file there.
bool Overwrite(int fd, const char* bytes, size_t size) {
    return ::lseek(fd, 0, SEEK_SET) == 0 && WriteAll(fd, bytes, size) && ::ftruncate(fd, off_t(size)) == 0;
}

// Rewrites an existing file where it is, for a folder that refuses new files. The room is reserved
// first, so a full disk or a size limit fails before a byte is written; a write that fails after all
// puts the old content back.
bool SaveInPlace(const std::string& path, const char* bytes, size_t size) {
    // A file that may be written but not read is rewritten without the old content to fall back on.
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    const bool readable = fd >= 0;
    if (!readable && errno == EACCES) fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        HostSetLastErrorFromErrno(errno);
        return false;
    }
    std::string old;
    int error = readable && !ReadAll(fd, old) ? errno : 0;
    if (!error && size > old.size()) error = ::posix_fallocate(fd, 0, off_t(size));
    bool saved = !error && Overwrite(fd, bytes, size) && ::fsync(fd) == 0;
    if (!saved && !error) {
        error = errno;
        if (readable) Overwrite(fd, old.data(), old.size());
    }
    if (::close(fd) != 0 && saved) {
        saved = false;
        error = errno;
    }
    if (!saved) HostSetLastErrorFromErrno(error);
    return saved;
}

// The new file takes the old one's permissions (which the process's file mask would narrow) and,
// where the user may give it, its owner and group, so that saving leaves the file as open to others as
// it was.
void KeepModeAndOwner(int fd, const struct stat& old) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
        // another user's file: the new one is the saver's
    }
    ::fchmod(fd, old.st_mode & 07777);
}

} // namespace

bool HostSaveWholeMachineFile(const std::string& path, const void* bytes, size_t size) {
    const std::string temp = NewFileBeside(path);
    struct stat old;
    bool exists = ::stat(path.c_str(), &old) == 0;
    int fd =
        ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? (old.st_mode & 07777) : 0666);
    if (fd < 0) {
        int error = errno;
        // A file the user may write in a folder the user may not: written in place, as the platform does.
        bool refused = error == EACCES || error == EPERM;
        if (refused && exists && S_ISREG(old.st_mode) && ::access(path.c_str(), W_OK) == 0)
            return SaveInPlace(path, static_cast<const char*>(bytes), size);
        HostSetLastErrorFromErrno(error);
        return false;
    }
    if (exists) KeepModeAndOwner(fd, old);
    if (!WriteAll(fd, static_cast<const char*>(bytes), size) || ::fsync(fd) != 0) {
        int error = errno;
        ::close(fd);
        errno = error;
        return FailRemoving(temp);
    }
    if (::close(fd) != 0 || ::rename(temp.c_str(), path.c_str()) != 0) return FailRemoving(temp);
    SyncFolderOf(path);
    return true;
}

BOOL HostSaveWholeFile(LPCSTR path, const void* bytes, size_t size) {
    std::string machinePath;
    if (!path || (!bytes && size > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!HostResolvePath(path, machinePath, true)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    return HostSaveWholeMachineFile(machinePath, bytes, size) ? TRUE : FALSE;
}
