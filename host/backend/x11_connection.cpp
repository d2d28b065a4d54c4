// Ending the process when its X display goes away. SDL reaches the X server through libX11, loaded by
// SDL itself, so the handler is installed through the library already in the process rather than by
// linking it; the display stays opaque here.
#include "host/backend/x11_connection.h"

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

namespace {

using IoErrorHandler = int (*)(void* display); // Xlib's XIOErrorHandler
using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler handler);

// Made before the connection can break, so that the handler only writes it.
char g_line[256];
size_t g_lineLength = 0;
std::atomic<bool> g_ending{false};

// Xlib calls this on whichever thread found the connection broken; it must not return (Xlib would exit).
int EndProcess(void*) {
    if (g_ending.exchange(true)) {
        for (;;)
            pause(); // another thread is ending the process
    }
    if (write(STDERR_FILENO, g_line, g_lineLength) < 0) {
        // stderr is gone as well: end all the same
    }
    std::fflush(nullptr); // what the program printed; its saves are already on disk
    _exit(1);
}

} // namespace

bool HostEndProcessWhenX11Lost(const char* display) {
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!xlib) return false;
    auto setHandler = reinterpret_cast<SetIoErrorHandler>(dlsym(xlib, "XSetIOErrorHandler"));
    dlclose(xlib); // only drops the count taken above: SDL keeps the library loaded
    if (!setHandler) return false;
    int length =
        std::snprintf(g_line, sizeof g_line,
                      "Display lost (the connection to X display %.100s was closed): the program ends.\n",
                      display && *display ? display : "(unnamed)");
    g_lineLength = length > 0 ? static_cast<size_t>(length) : 0;
    setHandler(EndProcess);
    return true;
}
