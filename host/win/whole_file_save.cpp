#include "host/win/whole_file_save.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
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

// Reads what is left of fd into out, up to limit bytes; false (errno EFBIG) when more is there.
bool ReadAll(int fd, size_t limit, std::string& out) {
    char chunk[65536];
    for (;;) {
        ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return got == 0;
        if (size_t(got) > limit - out.size()) {
            errno = EFBIG;
            return false;
        }
        out.append(chunk, size_t(got));
    }
}

// Takes an advisory lock (LOCK_SH or LOCK_EX) on the open file, waiting for the holder of another.
void Lock(int fd, int kind) {
    while (::flock(fd, kind) != 0 && errno == EINTR) {
    }
}

// A file-size limit makes a write past it send SIGXFSZ, which ends the process, besides failing with
// EFBIG. Held blocked in this thread while a save runs, and taken back before it is unblocked, the signal
// leaves only the EFBIG, so the save fails like any other.
class FileSizeSignalHeld {
  public:
    FileSizeSignalHeld() {
        sigemptyset(&signal_);
        sigaddset(&signal_, SIGXFSZ);
        ::pthread_sigmask(SIG_BLOCK, &signal_, &old_);
    }
    ~FileSizeSignalHeld() {
        const timespec noWait{};
        while (::sigtimedwait(&signal_, nullptr, &noWait) == SIGXFSZ) {
        }
        ::pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    FileSizeSignalHeld(const FileSizeSignalHeld&) = delete;
    FileSizeSignalHeld& operator=(const FileSizeSignalHeld&) = delete;

  private:
    sigset_t signal_;
    sigset_t old_;
};

// Tells a refused file once per run.
void TellRefused(const std::string& path, const std::string& reason) {
    static std::mutex lock;
    static std::set<std::string> told;
    {
        std::lock_guard<std::mutex> guard(lock);
        if (!told.insert(path).second) return;
    }
    std::fprintf(stderr, "Ignoring %s: %s\n", path.c_str(), reason.c_str());
    std::fflush(stderr);
}

// 0 when a file of this kind and size may be read or replaced, else the errno value that refuses it.
int RefusalOf(const struct stat& info, size_t limit) {
    if (S_ISDIR(info.st_mode)) return EISDIR;
    if (!S_ISREG(info.st_mode)) return EINVAL;
    return uintmax_t(info.st_size) > limit ? EFBIG : 0;
}

std::string RefusalText(int refusal, size_t limit) {
    return refusal == EFBIG ? "larger than " + std::to_string(limit) + " bytes" : "not a regular file";
}

void SyncFolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string folder = slash == 0 ? "/" : path.substr(0, slash);
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool Fail(int error) {
    HostSetLastErrorFromErrno(error);
    return false;
}

// Fails with the errno value of the step that failed, after the new file is removed.
bool FailRemoving(const std::string& temp) {
    int error = errno;
    ::unlink(temp.c_str());
    return Fail(error);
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

// Writes size bytes at the start of fd and cuts the file there (a shorter content leaves no old tail).
bool Overwrite(int fd, const char* bytes, size_t size) {
    return ::lseek(fd, 0, SEEK_SET) == 0 && WriteAll(fd, bytes, size) && ::ftruncate(fd, off_t(size)) == 0;
}

// Makes sure size bytes will fit before one is written, without changing the file's size or content: the
// file-size limit, then the disk room (reserved beyond the end, which the file's size does not show).
// 0, or the errno value of what is short. A file system that cannot reserve leaves that to the writing.
int ReserveRoom(int fd, size_t size) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && size > limit.rlim_cur)
        return EFBIG;
    if (size == 0 || ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, off_t(size)) == 0) return 0;
    return errno == EOPNOTSUPP || errno == ENOSYS ? 0 : errno;
}

// Rewrites an existing file where it is, for a folder that refuses new files, under an exclusive lock
// so that no reader sees it half done. Nothing is written before the room is certain; a write that fails
// all the same puts the old content back.
bool SaveInPlace(const std::string& path, const char* bytes, size_t size) {
    // A file that may be written but not read has no old content to fall back on: only the reservation
    // keeps it whole.
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    const bool readable = fd >= 0;
    if (!readable && errno == EACCES) fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return Fail(errno);
    Lock(fd, LOCK_EX);
    std::string old;
    int error = readable && !ReadAll(fd, kHostKeptFileMaxBytes, old) ? errno : 0;
    if (!error) error = ReserveRoom(fd, size);
    bool saved = !error && Overwrite(fd, bytes, size) && ::fsync(fd) == 0;
    if (!saved && !error) {
        error = errno;
        if (readable && Overwrite(fd, old.data(), old.size())) ::fsync(fd);
    }
    if (::close(fd) != 0 && saved) { // closing releases the lock
        saved = false;
        error = errno;
    }
    return saved || Fail(error);
}

// The new file takes the old one's permissions (which the process's file mask would narrow) and, where
// the saver may give them, its owner and group: a saver who is not the owner keeps the group when a
// member of it, so the others of the group may still save.
void KeepModeAndOwner(int fd, const struct stat& old) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, uid_t(-1), old.st_gid) != 0) {
        // a group the saver is not in: the new file is the saver's
    }
    ::fchmod(fd, old.st_mode & 07777);
}

// The file a save replaces: a symbolic link's target (so the link stays and later saves go there too),
// which must be a regular file of at most kHostKeptFileMaxBytes that the saver may write. 0 with target
// and (when the file exists) old filled in, or the errno value that refuses the save.
int SaveTarget(const std::string& path, std::string& target, struct stat& old, bool& exists) {
    target = path;
    exists = false;
    if (::lstat(path.c_str(), &old) != 0) return errno == ENOENT ? 0 : errno;
    if (S_ISLNK(old.st_mode)) {
        char* resolved = ::realpath(path.c_str(), nullptr);
        if (!resolved) return errno;
        target = resolved;
        std::free(resolved);
        if (::stat(target.c_str(), &old) != 0) return errno;
    }
    exists = true;
    if (int refusal = RefusalOf(old, kHostKeptFileMaxBytes)) return refusal;
    // A read-only file is not replaced, though the folder would allow it: one the saver may not write,
    // or one no one may (read-only for root too, as the platform's read-only attribute is for everyone).
    if ((old.st_mode & 0222) == 0) return EACCES;
    return ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0 ? 0 : errno;
}

} // namespace

HostKeptFileRead HostReadKeptFile(const std::string& path, size_t limit, std::string& text) {
    text.clear();
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return HostKeptFileRead::kUnreadable;
    // Checked before opening, so a device is never opened, and again on what was opened: a FIFO put
    // there in between opens without waiting for a writer.
    int refusal = RefusalOf(info, limit);
    int fd = -1;
    if (!refusal) {
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0 && ::fstat(fd, &info) == 0) refusal = RefusalOf(info, limit);
    }
    bool read = false;
    if (fd >= 0 && !refusal) {
        Lock(fd, LOCK_SH);
        read = ReadAll(fd, limit, text);
        if (!read && errno == EFBIG) refusal = EFBIG; // it grew since
    }
    const int error = errno;
    if (fd >= 0) ::close(fd);
    if (read) return HostKeptFileRead::kRead;
    text.clear();
    if (!refusal || refusal == EISDIR) { // a folder cannot be read, and tells that itself when saved
        errno = refusal ? refusal : error;
        return HostKeptFileRead::kUnreadable;
    }
    TellRefused(path, RefusalText(refusal, limit));
    errno = refusal;
    return HostKeptFileRead::kRefused;
}

bool HostSaveWholeMachineFile(const std::string& path, const void* bytes, size_t size) {
    FileSizeSignalHeld held;
    std::string target;
    struct stat old;
    bool exists = false;
    if (int refusal = SaveTarget(path, target, old, exists)) return Fail(refusal);
    const std::string temp = NewFileBeside(target);
    int fd =
        ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? (old.st_mode & 07777) : 0666);
    if (fd < 0) {
        int error = errno;
        // A file the user may write in a folder the user may not: written in place, as the platform does.
        if ((error == EACCES || error == EPERM) && exists)
            return SaveInPlace(target, static_cast<const char*>(bytes), size);
        return Fail(error);
    }
    if (exists) KeepModeAndOwner(fd, old);
    if (!WriteAll(fd, static_cast<const char*>(bytes), size) || ::fsync(fd) != 0) {
        int error = errno;
        ::close(fd);
        errno = error;
        return FailRemoving(temp);
    }
    if (::close(fd) != 0 || ::rename(temp.c_str(), target.c_str()) != 0) return FailRemoving(temp);
    SyncFolderOf(target);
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
