// Saves as the player of a package installed by someone else: checks run in a child process as a user
// who may not write a folder that only its owner may write (nobody when the tests run as root, which
// writes every folder; else this user), under a file-size limit when asked.
#pragma once

#include <csignal>
#include <functional>
#include <grp.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace wintest {

constexpr uid_t kNobody = 65534;

// Files cannot grow past limit bytes while it lives (writes beyond it fail with EFBIG, and SIGXFSZ,
// which would end the process, is ignored).
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t limit) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit cut = old_;
        cut.rlim_cur = limit;
        ::setrlimit(RLIMIT_FSIZE, &cut);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldSignal_);
    }

  private:
    rlimit old_{};
    void (*oldSignal_)(int) = nullptr;
};

struct PlayerRun {
    pid_t pid = -1;
    int output = -1;
};

// Starts check in a child process as the player, with groups as its supplementary groups (when root).
inline PlayerRun StartAsPlayer(const std::function<std::string()>& check,
                               const std::vector<gid_t>& groups = {}) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        const bool root = ::geteuid() == 0;
        const bool became = !root || (::setgroups(groups.size(), groups.data()) == 0 &&
                                      ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0);
        const std::string wrong = became ? check() : "cannot become nobody";
        const ssize_t wrote = ::write(fds[1], wrong.data(), wrong.size());
        ::_exit(wrote == ssize_t(wrong.size()) ? 0 : 1);
    }
    ::close(fds[1]);
    if (child < 0) ::close(fds[0]);
    return {child, child < 0 ? -1 : fds[0]};
}

// Waits for a started check: what went wrong, "" when nothing did.
inline std::string FinishPlayer(const PlayerRun& run) {
    if (run.pid < 0) return "no check process";
    std::string wrong;
    char chunk[256];
    for (ssize_t got; (got = ::read(run.output, chunk, sizeof chunk)) > 0;)
        wrong.append(chunk, size_t(got));
    ::close(run.output);
    int status = 0;
    if (::waitpid(run.pid, &status, 0) != run.pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return wrong + " (the check's process failed, status " + std::to_string(status) + ")";
    return wrong;
}

inline std::string AsPlayer(const std::function<std::string()>& check,
                            const std::vector<gid_t>& groups = {}) {
    return FinishPlayer(StartAsPlayer(check, groups));
}

} // namespace wintest
