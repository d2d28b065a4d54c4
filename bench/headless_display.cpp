/*
 * Starts the engine's display on a 16-bit host desktop: it resets the host window layer, opens a
 * pop-up window whose procedure only defers to the default one, and starts the engine's DirectX on
 * it.
 */
#include "bench/headless_display.h"

#include "host/backend/machine.h"
#include "host/win/messages.h"
#include "quib/quib.h"

namespace bench {
namespace {

LRESULT BenchWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

HWND StartHeadlessDisplay(const char* className, int width, int height, std::string& error) {
    HostResetWindowLayer();
    HostMachine machine = HostDefaultMachine();
    // The depth is set before the window and DirectX start, so both see a 16-bit desktop.
    machine.desktopBitsPerPixel = 16;
    HostSetMachine(machine);
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = BenchWindowProc;
    windowClass.lpszClassName = className;
    if (RegisterClassA(&windowClass) == 0) {
        error = "cannot register the window class";
        return nullptr;
    }
    HWND window = CreateWindowExA(0, className, className, WS_POPUP | WS_VISIBLE, 0, 0, width, height,
                                  nullptr, nullptr, nullptr, nullptr);
    // A null window stops here, so QuibInitDirectX is never called on it.
    if (!window || QuibInitDirectX(window, width, height) != 1) {
        error = "cannot start the display";
        return nullptr;
    }
    return window;
}

} // namespace bench
