// The exported display functions around the start-up: the instance, window geometry and the objects lent
// to the programs. The start-up and shutdown themselves are in quib/video_start.cpp.
#include "host/gdi/dc.h"
#include "host/win/system.h"
#include "host/win/window.h"
#include "quib/platform/directx.h"
#include "quib/platform/video.h"
#include "quib/quib.h"

HINSTANCE g_hInstance = nullptr;
RECT g_WindowRect = {};
RECT g_SourceRect = {};

namespace {

// Asks the screen's device context for its size in pixels and falls back to the system metrics
// when no context can be had.
void DesktopSize(int& width, int& height) {
    HDC screen = GetDC(nullptr);
    if (screen) {
        width = GetDeviceCaps(screen, HORZRES);
        height = GetDeviceCaps(screen, VERTRES);
        ReleaseDC(nullptr, screen);
        return;
    }
    width = GetSystemMetrics(SM_CXSCREEN);
    height = GetSystemMetrics(SM_CYSCREEN);
}

// One axis of the geometry: the window's span on the desktop and the back buffer's visible span.
void PlaceSpan(int origin, int size, int desktop, LONG& windowLow, LONG& windowHigh, LONG& sourceLow,
               LONG& sourceHigh) {
    // Origin -50, size 640, desktop 1024 gives window 0..590 and source 50..640; the first 50
    // columns are off the desktop.
    if (origin < 0) {
        windowLow = 0;
        sourceLow = -origin;
    } else {
        windowLow = origin;
        sourceLow = 0;
    }
    // Origin 800, size 640, desktop 1024 gives window 800..1024 and source 0..224. Origin 1100
    // gives the inverted window 1100..1024 and source 0..-76, which WindowIsVisible rejects.
    if (origin + size > desktop) {
        sourceHigh = desktop - origin;
        windowHigh = desktop;
    } else {
        windowHigh = origin + size;
        sourceHigh = size;
    }
}

} // namespace

// The client rectangle's right and bottom are used as its width and height.
void SetWindowGeometry(int x, int y) {
    int desktopWidth = 0, desktopHeight = 0;
    DesktopSize(desktopWidth, desktopHeight);
    PlaceSpan(x, int(g_ClientRect.right), desktopWidth, g_WindowRect.left, g_WindowRect.right,
              g_SourceRect.left, g_SourceRect.right);
    PlaceSpan(y, int(g_ClientRect.bottom), desktopHeight, g_WindowRect.top, g_WindowRect.bottom,
              g_SourceRect.top, g_SourceRect.bottom);
}

// Client point (0, 0) converted to screen coordinates is where the client area starts.
void PlaceClientOrigin(HWND window) {
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    SetWindowGeometry(int(origin.x), int(origin.y));
}

bool WindowIsVisible() {
    return g_WindowRect.left < g_WindowRect.right && g_WindowRect.top < g_WindowRect.bottom &&
           g_SourceRect.left < g_SourceRect.right && g_SourceRect.top < g_SourceRect.bottom;
}

void QuibSetInstance(HINSTANCE instance) {
    g_hInstance = instance;
}

void QuibSetWindowXY(int x, int y) {
    SetWindowGeometry(x, y);
}

void QuibGetDDInfo(IDirectDrawSurface** primary, IDirectDrawSurface** backBuffer) {
    if (primary) *primary = g_lpPrimary;
    if (backBuffer) *backBuffer = g_lpBackBuffer;
}

IDirectDraw* QuibGetLPDD() {
    return g_lpDD;
}

int QuibGetDisplayBPP() {
    return g_DesktopBPP;
}

int QuibIsHardwareD3D() {
    return g_bHardware3D;
}

int QuibCheckDisplayMode(int width, int height, int bpp) {
    // Both bounds apply, so a mode count larger than the table never reads past it.
    for (unsigned i = 0; i < g_dwNumModes && i < NUM_VID_MODES; i++) {
        const VideoMode& mode = g_VideoModes[i];
        if (int(mode.width) == width && int(mode.height) == height && int(mode.bpp) == bpp) return 1;
    }
    return 0;
}

namespace {

// The run of set bits from a mask's lowest set bit (0 for an empty mask).
int CountMaskBits(DWORD mask) {
    // 0xF800 shifts right 11 times, then counts 5 bits; 0x07E0 gives 6. Without this test, an
    // empty mask would loop forever.
    if (!mask) return 0;
    while (!(mask & 1))
        mask >>= 1;
    int bits = 0;
    while (mask & 1) {
        mask >>= 1;
        ++bits;
    }
    return bits;
}

void Store(int* out, int value) {
    if (out) *out = value;
}

} // namespace

void QuibGetRGBABits(DDPIXELFORMAT* format, int* red, int* green, int* blue, int* alpha) {
    // A null, non-RGB or palettised format sets every output to 0. Alpha is counted only when the
    // format says it has alpha pixels.
    const bool rgb = format && (format->dwFlags & DDPF_RGB) && !(format->dwFlags & DDPF_PALETTEINDEXED8);
    Store(red, rgb ? CountMaskBits(format->dwRBitMask) : 0);
    Store(green, rgb ? CountMaskBits(format->dwGBitMask) : 0);
    Store(blue, rgb ? CountMaskBits(format->dwBBitMask) : 0);
    Store(alpha, rgb && (format->dwFlags & DDPF_ALPHAPIXELS) ? CountMaskBits(format->dwRGBAlphaBitMask) : 0);
}

void QuibPrintError() {}
