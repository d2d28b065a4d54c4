// The sdl backend's connection to an X server, as far as SDL leaves it to us: what happens when it breaks,
// and the size the server gives the window.
#pragma once

struct SDL_SysWMmsg;
struct SDL_Window;

// From now on, a broken connection to the X server (the server ended or crashed, the session was dropped)
// ends the process at once: one line on stderr naming display ("Display lost (...)"), exit code 1, and
// nothing more sent to the dead connection. Xlib's own handler calls exit(), whose exit-time teardown of
// the window goes back through the dead connection and hangs or crashes. Call before SDL opens the
// display, so that no request to the server is left without it; does nothing when libX11 is missing.
void HostEndProcessWhenX11Lost(const char* display);

// True when message is the X server telling the size of window (a ConfigureNotify), which it then writes
// to *width and *height. The server's word is the window's real size: SDL reports the size it asked for
// (a full screen that no window manager grants, for one) as if it were granted.
bool HostX11WindowSizeReport(const SDL_SysWMmsg& message, SDL_Window* window, int* width, int* height);
