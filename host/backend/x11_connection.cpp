// Ending the process when its X display goes away. SDL reaches the X server through libX11, which SDL
// loads; the handler is installed through that library, found in the process, rather than by linking it.
#include "host/backend/x11_connection.h"

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>

namespace {

// Made before the connection can break, so that the handler only writes it.
char g_line[256];
size_t g_lineLength = 0;
std::atomic<bool> g_ending{false};

// Xlib calls this on whichever thread found the connection broken; it must not return (Xlib would exit).
int EndProcess(Display*) {
    if (g_ending.exchange(true)) {
        for (;;)
            pause(); // another thread is ending the process
    }
    if (write(STDERR_FILENO, g_line, g_lineLength) < 0) {
        // stderr is gone as well: end all the same
    }
    // No stdio flush: a stream behind a full pipe, or one another thread holds, would keep the process
    // from ending. The saves are already on disk.
    _exit(1);
}

} // namespace

void HostEndProcessWhenX11Lost(const char* display) {
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!xlib) return;
    auto setHandler = reinterpret_cast<decltype(&XSetIOErrorHandler)>(dlsym(xlib, "XSetIOErrorHandler"));
    dlclose(xlib); // only drops the count taken above: SDL keeps the library loaded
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
