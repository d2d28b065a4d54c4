// The sdl backend's connection to an X server, as far as SDL leaves it to us: what happens when it breaks.
#pragma once

// From now on, a broken connection to the X server (the server ended or crashed, the session was dropped)
// ends the process at once: one line on stderr naming display ("Display lost (...)"), exit code 1, and
// nothing more sent to the dead connection. Xlib's own handler calls exit(), whose exit-time teardown of
// the window and the GL driver goes back through the dead connection and hangs or crashes. Call once
// SDL's X11 video driver has opened the display; does nothing when libX11 is not loaded.
void HostEndProcessWhenX11Lost(const char* display);
