// The sdl backend: one SDL window shows the program's main window. The 16-bit picture goes into a
// streaming texture (only the rows that changed are uploaded) and is drawn to fill the window (or the
// screen) with its proportions kept, sharp: nearest-neighbour by a whole factor where that fills it,
// otherwise nearest-neighbour up to the largest whole factor into a texture of its own and from there
// linearly to the final size (picture_fit.h holds the arithmetic). Pointer positions are mapped back
// through the same scaling into the picture's (= the main window's client) coordinates. Both follow the
// size the window has on the screen, which on X is the server's report, not SDL's.
//
// The renderer is SDL's software one, drawing into the window's own framebuffer: a 2D picture needs no
// GL driver, and a GL driver does not survive an X server that goes away while it starts (it reads
// through the missing replies), where Xlib ends the program cleanly (x11_connection.h). Only a video
// driver without a framebuffer of its own falls back to the graphics driver.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/backend/audio_sdl.h"
#include "host/backend/backend.h"
#include "host/backend/hooks.h"
#include "host/backend/picture_fit.h"
#include "host/backend/sdl_keymap.h"
#include "host/backend/sdl_screen.h"
#include "host/backend/x11_connection.h"

namespace {

struct SdlScreen {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    SDL_Texture* wholeScaled = nullptr; // the picture scaled by the fit's whole factor, as a render target
    int wholeScaledWidth = 0;
    int wholeScaledHeight = 0;
    int pictureWidth = 800; // the picture (client area) size, before any frame the window's own
    int pictureHeight = 600;
    int textureWidth = 0;
    int textureHeight = 0;
    std::vector<uint16_t> uploaded; // what the texture holds, to find the rows that changed
    bool fullScreen = false;
    bool sizeFromX11 = false; // the window's size comes from the X server's reports
    int shownWidth = 800;     // the window's size on the screen
    int shownHeight = 600;
    int windowedWidth = 800; // the size it goes back to when full screen ends
    int windowedHeight = 600;
    bool cursorVisible = true;
    bool swallowReturnUp = false; // the Return of Alt+Enter is the backend's, not the program's
    // Releases of keys and buttons pressed in the backend's own dialogs belong to those dialogs.
    bool ignoreKeyUp[SDL_NUM_SCANCODES] = {};
    bool ignoreButtonUp[3] = {};
};

SdlScreen g_screen; // used from the message thread only

// Where the picture lands in the window as it is on the screen. The software renderer's output is the
// window's framebuffer, one pixel per window point, from the window's top-left corner; it may be larger
// than the window while SDL believes in a size the window did not get.
HostPictureFit PictureFit() {
    return HostFitPicture(g_screen.pictureWidth, g_screen.pictureHeight, g_screen.shownWidth,
                          g_screen.shownHeight);
}

// Window point (SDL's mouse coordinates) to picture point, clamped into the picture.
SDL_Point WindowToPicture(int x, int y) {
    if (!g_screen.renderer) return SDL_Point{x, y};
    HostPixelPoint at = HostOutputToPicture(PictureFit(), x, y);
    return SDL_Point{at.x, at.y};
}

// The render target for the whole-factor step of fit, made or remade at its size; NULL when the renderer
// cannot draw into textures (the picture is then scaled linearly in one step).
SDL_Texture* WholeScaledTexture(const HostPictureFit& fit) {
    int width = fit.pictureWidth * fit.wholeFactor, height = fit.pictureHeight * fit.wholeFactor;
    if (g_screen.wholeScaled && g_screen.wholeScaledWidth == width && g_screen.wholeScaledHeight == height)
        return g_screen.wholeScaled;
    if (g_screen.wholeScaled) SDL_DestroyTexture(g_screen.wholeScaled);
    g_screen.wholeScaled = nullptr;
    if (!SDL_RenderTargetSupported(g_screen.renderer)) return nullptr;
    g_screen.wholeScaled =
        SDL_CreateTexture(g_screen.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!g_screen.wholeScaled) return nullptr;
    SDL_SetTextureBlendMode(g_screen.wholeScaled, SDL_BLENDMODE_NONE);
    g_screen.wholeScaledWidth = width;
    g_screen.wholeScaledHeight = height;
    return g_screen.wholeScaled;
}

// The texture to draw into the fit's area, with its scaling set: the picture itself, nearest-neighbour
// where the fit is whole and linear where no whole factor above 1 fits; otherwise the picture scaled
// nearest-neighbour by the whole factor, to be drawn linearly. Done before the window's own drawing.
SDL_Texture* ScaledSource(const HostPictureFit& fit) {
    SDL_Texture* source = g_screen.texture;
    if (!fit.Whole() && fit.wholeFactor > 1) {
        SDL_Texture* whole = WholeScaledTexture(fit);
        if (whole && SDL_SetRenderTarget(g_screen.renderer, whole) == 0) {
            SDL_SetTextureScaleMode(source, SDL_ScaleModeNearest);
            SDL_RenderCopy(g_screen.renderer, source, nullptr, nullptr);
            SDL_SetRenderTarget(g_screen.renderer, nullptr);
            source = whole;
        }
    }
    SDL_SetTextureScaleMode(source, fit.Whole() ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    return source;
}

void Redraw() {
    if (!g_screen.renderer) return;
    HostPictureFit fit = PictureFit();
    SDL_Texture* source = g_screen.texture ? ScaledSource(fit) : nullptr;
    SDL_SetRenderDrawColor(g_screen.renderer, 0, 0, 0, 255);
    SDL_RenderClear(g_screen.renderer);
    SDL_Rect area{fit.x, fit.y, fit.width, fit.height};
    if (source) SDL_RenderCopy(g_screen.renderer, source, nullptr, &area);
    SDL_RenderPresent(g_screen.renderer);
}

void DestroyScreen() {
    if (g_screen.wholeScaled) SDL_DestroyTexture(g_screen.wholeScaled);
    if (g_screen.texture) SDL_DestroyTexture(g_screen.texture);
    if (g_screen.renderer) SDL_DestroyRenderer(g_screen.renderer);
    if (g_screen.window) SDL_DestroyWindow(g_screen.window);
    g_screen.wholeScaled = nullptr;
    g_screen.wholeScaledWidth = g_screen.wholeScaledHeight = 0;
    g_screen.texture = nullptr;
    g_screen.renderer = nullptr;
    g_screen.window = nullptr;
    g_screen.textureWidth = g_screen.textureHeight = 0;
    g_screen.uploaded.clear();
}

[[noreturn]] void FailWindow(const char* what) {
    std::fprintf(stderr, "Cannot open the program's window (%s: %s).\n", what, SDL_GetError());
    std::fflush(stderr);
    std::_Exit(1);
}

// Copies rows of 5-6-5 pixels into the texture's band, converted to its format.
void UploadRows(const SDL_Rect& band, const uint16_t* rows) {
    void* pixels = nullptr;
    int pitch = 0;
    Uint32 format = 0;
    if (SDL_QueryTexture(g_screen.texture, &format, nullptr, nullptr, nullptr) != 0 ||
        SDL_LockTexture(g_screen.texture, &band, &pixels, &pitch) != 0)
        return;
    SDL_ConvertPixels(band.w, band.h, SDL_PIXELFORMAT_RGB565, rows, band.w * 2, format, pixels, pitch);
    SDL_UnlockTexture(g_screen.texture);
}

// Makes the texture for a width x height picture unless it has that size; true when it was made. It has
// the window's pixel format: the 5-6-5 picture is converted once as it is uploaded, and the scaling
// copies pixels of one format (several times faster in software than converting while scaling).
bool EnsureTexture(int width, int height) {
    if (g_screen.texture && g_screen.textureWidth == width && g_screen.textureHeight == height) return false;
    if (g_screen.texture) SDL_DestroyTexture(g_screen.texture);
    Uint32 format = SDL_GetWindowPixelFormat(g_screen.window);
    if (format == SDL_PIXELFORMAT_UNKNOWN) format = SDL_PIXELFORMAT_RGB888;
    g_screen.texture =
        SDL_CreateTexture(g_screen.renderer, format, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!g_screen.texture) FailWindow("texture");
    g_screen.textureWidth = width;
    g_screen.textureHeight = height;
    g_screen.uploaded.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    g_screen.pictureWidth = width;
    g_screen.pictureHeight = height;
    UploadRows(SDL_Rect{0, 0, width, height}, g_screen.uploaded.data());
    return true;
}

// Uploads the band of rows that differ from what the texture holds; false when none did.
bool Upload(const HostShownPicture& picture) {
    size_t width = static_cast<size_t>(picture.width);
    int first = -1, last = -1;
    for (int y = 0; y < picture.height; ++y) {
        const uint16_t* row = picture.pixels.data() + y * width;
        if (std::memcmp(row, g_screen.uploaded.data() + y * width, width * 2) != 0) {
            if (first < 0) first = y;
            last = y;
        }
    }
    if (first < 0) return false;
    size_t offset = static_cast<size_t>(first) * width;
    size_t count = static_cast<size_t>(last - first + 1) * width;
    std::memcpy(g_screen.uploaded.data() + offset, picture.pixels.data() + offset, count * 2);
    UploadRows(SDL_Rect{0, first, picture.width, last - first + 1}, picture.pixels.data() + offset);
    return true;
}

bool Init(std::string& error) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0"); // the window's framebuffer without GL
    // Ask only for the display the session names (an X display, else the console's own), so that a missing
    // display is reported as such instead of SDL falling back to drawing into memory nobody sees.
    bool chosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
    const char* x11 = std::getenv("DISPLAY");
    // From the first request to the X server on, a display that goes away ends the program with one line,
    // not through Xlib's exit() or a signal; before the display opens, SDL_Init fails below instead.
    if (x11) HostEndProcessWhenX11Lost(x11);
    bool wayland = std::getenv("WAYLAND_DISPLAY") != nullptr;
    bool noSession = !x11 && !wayland;
    if (!chosen && !wayland) SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 ? "x11" : "KMSDRM");
    std::string reason;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        reason = noSession && !chosen ? "neither DISPLAY nor WAYLAND_DISPLAY is set"
                 : x11 && !chosen     ? std::string("cannot open X display ") + x11
                                      : SDL_GetError();
    } else if (!chosen) {
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
            reason = std::string("only SDL's ") + driver + " driver is available";
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }
    if (!reason.empty()) {
        error = "No display available (" + reason + "): set HOST_BACKEND=headless to run without a window.";
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    g_screen.sizeFromX11 = driver && std::strcmp(driver, "x11") == 0;
    if (g_screen.sizeFromX11) SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE); // the server's size reports
    SDL_StartTextInput();
    return true;
}

void Shutdown() {
    DestroyScreen();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void MainWindowShown(int width, int height, const char* title) {
    if (g_screen.window) return;
    g_screen.pictureWidth = std::max(width, 1);
    g_screen.pictureHeight = std::max(height, 1);
    Uint32 flags = SDL_WINDOW_RESIZABLE | (g_screen.fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    g_screen.window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       g_screen.pictureWidth, g_screen.pictureHeight, flags);
    if (!g_screen.window) FailWindow("window");
    SDL_GetWindowSize(g_screen.window, &g_screen.shownWidth, &g_screen.shownHeight); // the size it was made
    g_screen.windowedWidth = g_screen.pictureWidth;
    g_screen.windowedHeight = g_screen.pictureHeight;
    g_screen.renderer = SDL_CreateRenderer(g_screen.window, -1, SDL_RENDERER_SOFTWARE);
    // A video driver with no framebuffer of its own (the console's, Wayland's) draws through the graphics
    // driver instead; X always has one, so the software renderer stays X's.
    if (!g_screen.renderer)
        g_screen.renderer =
            SDL_CreateRenderer(g_screen.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!g_screen.renderer) FailWindow("renderer");
    SDL_ShowCursor(g_screen.cursorVisible ? SDL_ENABLE : SDL_DISABLE);
    Redraw();
}

void MainWindowTitle(const char* title) {
    if (g_screen.window) SDL_SetWindowTitle(g_screen.window, title);
}

void Present(const HostShownPicture& picture) {
    if (!g_screen.renderer || picture.width <= 0 || picture.height <= 0) return;
    bool made = EnsureTexture(picture.width, picture.height);
    // The window keeps what was drawn (the server asks for it again when it was covered, or resized): an
    // unchanged picture is not scaled and sent again.
    if (Upload(picture) || made) Redraw();
}

// Asks for the desktop's full screen, or for the window as it was before. Whether the request is granted
// (no window manager grants it) only the window's size reports tell; the drawing follows them. Back in a
// window, its size is asked for again: with no window manager to restore it, SDL would go on believing
// in the full screen's size, and a window that was made full screen would stay as large.
void SetFullScreen(bool on) {
    bool leaving = g_screen.fullScreen && !on;
    if (g_screen.window && on && !g_screen.fullScreen) {
        g_screen.windowedWidth = g_screen.shownWidth;
        g_screen.windowedHeight = g_screen.shownHeight;
    }
    g_screen.fullScreen = on;
    if (!g_screen.window) return;
    SDL_SetWindowFullscreen(g_screen.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (leaving) SDL_SetWindowSize(g_screen.window, g_screen.windowedWidth, g_screen.windowedHeight);
}

// The window's size on the screen changed (or may have): the picture and the pointer follow it.
void WindowSized(int width, int height) {
    g_screen.shownWidth = std::max(width, 1);
    g_screen.shownHeight = std::max(height, 1);
    Redraw();
}

void ShowPointer(bool visible) {
    g_screen.cursorVisible = visible;
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void WarpMouse(int x, int y) {
    if (!g_screen.window || !g_screen.renderer) return;
    HostPixelPoint at = HostPictureToOutput(PictureFit(), x, y);
    SDL_WarpMouseInWindow(g_screen.window, at.x, at.y);
}

// Echoed to the standard error first, so that a box on a machine without a screen is not lost.
bool ShowMessageBox(const char* title, const char* text, HostMessageKind kind) {
    std::fprintf(stderr, "%s: %s\n", title, text);
    HostGetBackend(); // the window the box belongs to, or the one line saying there is no display
    Uint32 flags = kind == HostMessageKind::Error     ? SDL_MESSAGEBOX_ERROR
                   : kind == HostMessageKind::Warning ? SDL_MESSAGEBOX_WARNING
                                                      : SDL_MESSAGEBOX_INFORMATION;
    return SDL_ShowSimpleMessageBox(flags, title, text, g_screen.window) == 0;
}

bool DesktopSize(int* width, int* height) {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return false;
    *width = mode.w;
    *height = mode.h;
    return true;
}

// UTF-8 text to characters the programs' 8-bit text can hold (Latin-1); others are dropped.
void PostText(const char* text) {
    const unsigned char* c = reinterpret_cast<const unsigned char*>(text);
    while (*c) {
        unsigned code = *c;
        int extra = code < 0x80 ? 0 : (code & 0xE0) == 0xC0 ? 1 : (code & 0xF0) == 0xE0 ? 2 : 3;
        if (extra) code &= 0x3F >> extra;
        ++c;
        for (int i = 0; i < extra && (*c & 0xC0) == 0x80; ++i, ++c)
            code = (code << 6) | (*c & 0x3F);
        if (code < 0x100) HostWindowUp().character(code);
    }
}

void KeyEvent(const SDL_KeyboardEvent& event) {
    bool down = event.type == SDL_KEYDOWN;
    if (event.keysym.scancode == SDL_SCANCODE_RETURN && (event.keysym.mod & KMOD_ALT)) {
        if (down && !event.repeat) SetFullScreen(!g_screen.fullScreen);
        g_screen.swallowReturnUp = true;
        return;
    }
    if (!down && event.keysym.scancode == SDL_SCANCODE_RETURN && g_screen.swallowReturnUp) {
        g_screen.swallowReturnUp = false;
        return;
    }
    SDL_Scancode scancode = event.keysym.scancode;
    if (scancode >= 0 && scancode < SDL_NUM_SCANCODES && g_screen.ignoreKeyUp[scancode]) {
        if (down && event.repeat) return;       // the dialog's press, still held
        g_screen.ignoreKeyUp[scancode] = false; // the release is the dialog's; a new press is not
        if (!down) return;
    }
    HostPcKey key;
    if (!HostPcKeyForSdlScancode(scancode, key)) return;
    HostWindowUp().key(key.virtualKey, key.scanCode, key.extended, down, event.repeat != 0);
}

void WindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED: HostWindowUp().focus(true); break;
    case SDL_WINDOWEVENT_FOCUS_LOST: HostWindowUp().focus(false); break;
    case SDL_WINDOWEVENT_CLOSE: HostWindowUp().close(); break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        // On X, SDL tells the size it asked for; the server's own report (SDL_SYSWMEVENT) counts there.
        if (g_screen.sizeFromX11)
            Redraw(); // the framebuffer was remade
        else
            WindowSized(event.data1, event.data2);
        break;
    case SDL_WINDOWEVENT_EXPOSED: Redraw(); break;
    default: break;
    }
}

void MouseButton(const SDL_MouseButtonEvent& event) {
    int button = event.button == SDL_BUTTON_LEFT     ? 0
                 : event.button == SDL_BUTTON_RIGHT  ? 1
                 : event.button == SDL_BUTTON_MIDDLE ? 2
                                                     : -1;
    if (button < 0) return;
    if (g_screen.ignoreButtonUp[button]) {
        g_screen.ignoreButtonUp[button] = false;
        if (event.type == SDL_MOUSEBUTTONUP) return;
    }
    SDL_Point at = WindowToPicture(event.x, event.y);
    HostWindowUp().mouseMove(at.x, at.y); // the press happens where the pointer is now
    HostWindowUp().mouseButton(button, event.type == SDL_MOUSEBUTTONDOWN);
}

// One event as window messages. closeAsked keeps a quit and a window close of one pump to one WM_CLOSE.
void HandleEvent(const SDL_Event& event, bool& closeAsked) {
    switch (event.type) {
    case SDL_QUIT:
        if (!closeAsked) HostWindowUp().close();
        closeAsked = true;
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            if (closeAsked) break;
            closeAsked = true;
        }
        WindowEvent(event.window);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: KeyEvent(event.key); break;
    case SDL_TEXTINPUT: PostText(event.text.text); break;
    case SDL_MOUSEMOTION: {
        SDL_Point at = WindowToPicture(event.motion.x, event.motion.y);
        HostWindowUp().mouseMove(at.x, at.y);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: MouseButton(event.button); break;
    case SDL_SYSWMEVENT: {
        int width = 0, height = 0;
        if (event.syswm.msg && HostX11WindowSizeReport(*event.syswm.msg, g_screen.window, &width, &height))
            WindowSized(width, height);
        break;
    }
    default: break;
    }
}

void PumpEvents() {
    // An inactive program spins on its message pump; a short wait keeps it from taking a whole core.
    if (!HostWindowUp().programActive()) SDL_WaitEventTimeout(nullptr, 10);
    bool closeAsked = false;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        HandleEvent(event, closeAsked);
}

void WaitEvents(int milliseconds) {
    SDL_WaitEventTimeout(nullptr, milliseconds);
}

} // namespace

bool HostSdlHasWindow() {
    return g_screen.window && g_screen.renderer;
}

HostShownPicture HostSdlShownPicture() {
    HostShownPicture picture;
    picture.width = g_screen.pictureWidth;
    picture.height = g_screen.pictureHeight;
    bool shown = !g_screen.uploaded.empty() && g_screen.textureWidth == picture.width &&
                 g_screen.textureHeight == picture.height;
    if (shown)
        picture.pixels = g_screen.uploaded;
    else
        picture.pixels.assign(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height), 0);
    return picture;
}

void HostSdlWindowToPicture(int x, int y, int* pictureX, int* pictureY) {
    SDL_Point at = WindowToPicture(x, y);
    *pictureX = at.x;
    *pictureY = at.y;
}

void HostSdlHandleEvent(const SDL_Event& event) {
    bool closeAsked = false;
    HandleEvent(event, closeAsked);
}

void HostSdlIgnoreKeyRelease(int sdlScancode) {
    if (sdlScancode >= 0 && sdlScancode < SDL_NUM_SCANCODES) g_screen.ignoreKeyUp[sdlScancode] = true;
}

void HostSdlIgnoreButtonRelease(int button) {
    if (button >= 0 && button < 3) g_screen.ignoreButtonUp[button] = true;
}

const HostBackend g_HostSdlBackend = {
    .name = "sdl",
    .init = Init,
    .shutdown = Shutdown,
    .pumpEvents = PumpEvents,
    .waitEvents = WaitEvents,
    .present = Present,
    .mainWindowShown = MainWindowShown,
    .mainWindowTitle = MainWindowTitle,
    .mainWindowGone = DestroyScreen,
    .setFullScreen = SetFullScreen,
    .showCursor = ShowPointer,
    .warpMouse = WarpMouse,
    .messageBox = ShowMessageBox,
    .answerFileDialog = nullptr,
    .runModal = HostSdlRunModal,
    .desktopSize = DesktopSize,
    .textFromKeys = false, // printable characters come from SDL's text input
    .virtualNowMs = nullptr,
    .startProgram = nullptr,
    .openAddress = nullptr,
    .audioOpen = HostSdlAudioOpen,
    .audioClose = HostSdlAudioClose,
    .audioRate = HostSdlAudioRate,
};
