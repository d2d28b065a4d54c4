// Ending the process when its X display goes away, and the window's real size. SDL reaches the X server
// through libX11, which SDL loads; the handler is installed through that library, loaded here first,
// rather than by linking it.
#include "host/backend/x11_connection.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>

namespace {

// Made before the connection can break, so that the handler only writes it.
char g_line[256];
size_t g_lineLength = 0;
std::atomic<bool> g_ending{false};

// Writes the line only when stderr takes it at once: a pipe that is full (its reader alive but not
// reading) or a stalled terminal must not keep the process from ending.
void WriteLineWithoutWaiting() {
    pollfd error{STDERR_FILENO, POLLOUT, 0};
    if (poll(&error, 1, 0) != 1 || !(error.revents & POLLOUT)) return;
    if (write(STDERR_FILENO, g_line, g_lineLength) < 0) {
        // stderr is gone as well: end all the same
    }
}

// Xlib calls this on whichever thread found the connection broken; it must not return (Xlib would exit).
int EndProcess(Display*) {
    if (g_ending.exchange(true)) {
        for (;;)
            pause(); // another thread is ending the process
    }
    WriteLineWithoutWaiting();
    // No stdio flush: a stream behind a full pipe, or one another thread holds, would keep the process
    // from ending. The saves are already on disk.
    _exit(1);
}

} // namespace

void HostEndProcessWhenX11Lost(const char* display) {
    // Kept loaded for good: SDL loads the same library later and the handler lives in it.
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY);
    if (!xlib) return;
    auto setHandler = reinterpret_cast<decltype(&XSetIOErrorHandler)>(dlsym(xlib, "XSetIOErrorHandler"));
    if (!setHandler) return;
    int length =
        std::snprintf(g_line, sizeof g_line,
                      "Display lost (the connection to X display %.100s was closed): the program ends.\n",
                      display && *display ? display : "(unnamed)");
    g_lineLength = length > 0 ? static_cast<size_t>(length) : 0;
    // A write to the server's socket after the server went away must fail, so that Xlib finds the broken
    // connection and calls the handler, instead of killing the process with SIGPIPE; so must the line,
    // when the pipe behind stderr went with the session. (Started programs get SIGPIPE's default back.)
    std::signal(SIGPIPE, SIG_IGN);
    setHandler(EndProcess);
}

bool HostX11WindowSizeReport(const SDL_SysWMmsg& message, SDL_Window* window, int* width, int* height) {
    if (message.subsystem != SDL_SYSWM_X11 || message.msg.x11.event.type != ConfigureNotify) return false;
    const XConfigureEvent& configure = message.msg.x11.event.xconfigure;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 ||
        info.info.x11.window != configure.window)
        return false;
    *width = configure.width;
    *height = configure.height;
    return true;
}
