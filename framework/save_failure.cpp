#include "framework/save_failure.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <string>

#include "framework/message_log.h"
#include "host/win/last_error.h"
#include "host/win/paths.h"
#include "host/win/profile.h"

namespace {

std::mutex g_toldLock;
std::set<std::string> g_toldFiles; // machine paths already told in this run

// The file as this machine names it, so that two spellings of one file count as one; the program's own
// path when its folder is missing.
std::string MachineName(const char* path) {
    std::string resolved;
    if (HostResolvePath(path, resolved, true)) return resolved;
    return path;
}

} // namespace

void ReportSaveFailure(const char* path) {
    const std::string reason = HostLastErrorText();
    if (!path) return;
    const std::string file = MachineName(path);
    {
        std::lock_guard<std::mutex> guard(g_toldLock);
        if (!g_toldFiles.insert(file).second) return;
    }
    std::fprintf(stderr, "Cannot save %s: %s\n", file.c_str(), reason.c_str());
    std::fflush(stderr);
    LogMessage("Cannot save %s: %s\n", file.c_str(), reason.c_str());
}

BOOL SaveProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
    BOOL saved = WritePrivateProfileStringA(section, key, value, file);
    if (!saved) ReportSaveFailure(file);
    return saved;
}
