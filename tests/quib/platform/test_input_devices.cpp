// The engine's input functions on the host's devices: the key table, mouse motion and buttons, losing
// and regaining the foreground, devices whose set-up failed, joysticks, and the mouse read from another
// thread. Input is fed through the input observer the devices install, as the window layer feeds it.
#include <atomic>
#include <cstring>
#include <thread>

#include "host/backend/machine.h"
#include "host/dinput/input_hooks.h"
#include "host/win/debug_output.h"
#include "quib/platform/directx.h"
#include "quib/platform/input.h"
#include "quib/platform/video.h"
#include "tests/support/log_folder.h"

namespace {

// Fixture for the input tests. SetUp saves the machine before AttachJoysticks(0) changes it, so
// TearDown can put the original back; it also puts our window in the foreground and in g_hWnd.
// Each test therefore starts with no joysticks, a reset input state and an acquirable window.
class InputTest : public LogFolderTest {
  protected:
    // Fixed handle values that are never real windows; they serve only as identities that
    // QueryForeground returns and the devices compare with g_hWnd.
    static HWND OurWindow() { return reinterpret_cast<HWND>(uintptr_t{0x6100}); }
    static HWND OtherWindow() { return reinterpret_cast<HWND>(uintptr_t{0x6200}); }

    void SetUp() override {
        LogFolderTest::SetUp();
        savedMachine_ = HostGetMachine();
        savedWindow_ = g_hWnd;
        AttachJoysticks(0);
        HostResetInputState();
        foreground_ = OurWindow();
        // The host asks QueryForeground which window is in front, so SetForeground alone decides
        // whether a device may acquire.
        HostSetForegroundQuery(&QueryForeground);
        g_hWnd = OurWindow();
    }

    void TearDown() override {
        // The engine's devices are released before the query is removed and the machine restored,
        // so no device outlives the state it was made under.
        QuibFreeDirectInput();
        HostSetForegroundQuery(nullptr);
        HostSetMachine(savedMachine_);
        HostResetInputState();
        g_hWnd = savedWindow_;
        LogFolderTest::TearDown();
    }

    static void SetForeground(HWND window) { foreground_ = window; }

    // Copies the machine, changes only the joystick count and writes it back; QuibInitJoystick
    // finds that many joysticks.
    static void AttachJoysticks(int count) {
        HostMachine machine = HostGetMachine();
        machine.joysticks = count;
        HostSetMachine(machine);
    }

    // Feeds the observer directly, as the window layer would. A set-1 scan code with extended set
    // lands 0x80 higher in the key table: 0x48 extended becomes slot 0xC8.
    static void Key(int scanCode, bool extended, bool down) {
        HostDirectInputObserver()->onKey(scanCode, extended, down);
    }
    static void Motion(int dx, int dy) { HostDirectInputObserver()->onMouseMotion(dx, dy); }
    static void Button(int button, bool down) { HostDirectInputObserver()->onMouseButton(button, down); }

    struct MouseRead {
        int dx, dy, buttons;
    };
    static MouseRead ReadMouse() {
        MouseRead read = {111, 222, 333}; // stale values the read must overwrite
        QuibGetMouseData(&read.dx, &read.dy, &read.buttons);
        return read;
    }

    // The input object's references besides the one the engine holds: each live device holds one.
    static ULONG InputObjectReferences() {
        // With no input object there can be no device holding it.
        if (!g_lpdi) return 0;
        // The Release after AddRef returns the count as it was before; subtracting 1 drops the
        // engine's own reference. With a keyboard and a mouse alive, Release returns 3 and the
        // result is 2.
        g_lpdi->AddRef();
        return g_lpdi->Release() - 1;
    }

  private:
    // foreground_ is atomic because the mouse-thread test changes it on the main thread while the
    // reader thread's acquire attempts query it; static so the plain function pointer can reach
    // it.
    static HWND QueryForeground() { return foreground_.load(); }
    static inline std::atomic<HWND> foreground_{nullptr};
    HostMachine savedMachine_;
    HWND savedWindow_ = nullptr;
};

} // namespace

// ---- Keyboard ----

TEST_F(InputTest, KeyTableFollowsPressesBySet1ScanCode) {
    // The table has 256 bytes, and bit 0x80 marks a key that is down.
    ASSERT_EQ(QuibInitKeyboard(), 1);
    ASSERT_NE(g_lpKBDevice, nullptr);
    Key(0x1E, false, true); // A
    Key(0x48, true, true);  // the arrow up, an extended key
    char* keys = QuibGetKeys();
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys[0x1E] & 0x80, 0x80);
    EXPECT_EQ(keys[0xC8] & 0x80, 0x80);
    EXPECT_EQ(keys[0x48], 0); // the keypad's 8 shares the code without the extension
    // Releasing A clears only its slot; the up arrow stays down because no release was sent for
    // it.
    Key(0x1E, false, false);
    keys = QuibGetKeys();
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys[0x1E], 0);
    EXPECT_EQ(keys[0xC8] & 0x80, 0x80);
}

TEST_F(InputTest, GetKeysMakesTheKeyboardOnFirstUse) {
    // The key pressed before any keyboard existed still reads as down once QuibGetKeys has made
    // the device.
    EXPECT_EQ(g_lpKBDevice, nullptr);
    Key(0x39, false, true);
    char* keys = QuibGetKeys();
    ASSERT_NE(keys, nullptr);
    EXPECT_NE(g_lpKBDevice, nullptr);
    EXPECT_EQ(keys[0x39] & 0x80, 0x80);
}

TEST_F(InputTest, InBackgroundGetKeysFailsAndTheTableKeepsThePreviousState) {
    Key(0x1E, false, true);
    char* keys = QuibGetKeys();
    ASSERT_NE(keys, nullptr);
    char before[256];
    std::memcpy(before, keys, sizeof before);
    SetForeground(OtherWindow());
    Key(0x1E, false, false);
    Key(0x30, false, true);
    // memcmp compares the same buffer before and after, so the failed call left the engine's table
    // exactly as the last successful read had filled it.
    EXPECT_EQ(QuibGetKeys(), nullptr);
    EXPECT_EQ(std::memcmp(before, keys, sizeof before), 0);
    // Back in the foreground the keyboard is acquired again and reads the present state.
    SetForeground(OurWindow());
    // Back in the foreground the read shows A released and 0x30 down, so the changes made in the
    // background are not lost.
    keys = QuibGetKeys();
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys[0x1E], 0);
    EXPECT_EQ(keys[0x30] & 0x80, 0x80);
}

TEST_F(InputTest, InitKeyboardInBackgroundKeepsTheDeviceForLater) {
    SetForeground(OtherWindow());
    // The acquire is refused in the background, so init returns 0 while the keyboard is still
    // kept.
    EXPECT_EQ(QuibInitKeyboard(), 0);
    IDirectInputDevice* keyboard = g_lpKBDevice;
    EXPECT_NE(keyboard, nullptr) << "a refused acquire is no set-up failure";
    SetForeground(OurWindow());
    EXPECT_EQ(QuibInitKeyboard(), 1);
    EXPECT_EQ(g_lpKBDevice, keyboard) << "a second start-up keeps the one keyboard";
    // One reference besides the engine's: only the single keyboard holds the input object.
    EXPECT_EQ(InputObjectReferences(), 1u);
}

TEST_F(InputTest, KeyboardWhoseSetUpFailedIsReleasedAndTriedAgain) {
    g_hWnd = nullptr; // a foreground level needs a window
    // Without a window the set-up fails; the device is released, and the later QuibGetKeys retry
    // fails the same way without keeping one.
    EXPECT_EQ(QuibInitKeyboard(), 0);
    EXPECT_EQ(g_lpKBDevice, nullptr);
    EXPECT_EQ(QuibGetKeys(), nullptr);
    EXPECT_EQ(g_lpKBDevice, nullptr);
    EXPECT_EQ(InputObjectReferences(), 0u) << "the failed device was kept";
    g_hWnd = OurWindow();
    // Once a window exists again, QuibGetKeys makes the keyboard and reads the pressed key.
    Key(0x10, false, true);
    char* keys = QuibGetKeys();
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys[0x10] & 0x80, 0x80);
}

// ---- Mouse ----

TEST_F(InputTest, MouseDataWithoutAMouseIsAllZero) {
    // ReadMouse seeds 111, 222 and 333, so zeros prove that QuibGetMouseData writes all three
    // outputs even with no mouse.
    const MouseRead read = ReadMouse();
    EXPECT_EQ(read.dx, 0);
    EXPECT_EQ(read.dy, 0);
    EXPECT_EQ(read.buttons, 0);
    // Null outputs are accepted when no mouse exists; both acquire calls report 0 for the missing
    // device.
    QuibGetMouseData(nullptr, nullptr, nullptr);
    EXPECT_EQ(QuibAcquireMouse(1), 0);
    EXPECT_EQ(QuibAcquireMouse(0), 0);
}

TEST_F(InputTest, MotionAddsUpBetweenReadsAndEachReadConsumesIt) {
    ASSERT_EQ(QuibInitMouse(), 1);
    EXPECT_EQ(QuibInitMouse(), 1); // exists already
    ASSERT_EQ(QuibAcquireMouse(1), 1);
    // Motions add up between reads: 5 + 2 = 7 and -3 + 1 = -2.
    Motion(5, -3);
    Motion(2, 1);
    MouseRead read = ReadMouse();
    EXPECT_EQ(read.dx, 7);
    EXPECT_EQ(read.dy, -2);
    EXPECT_EQ(read.buttons, 0);
    // The previous read consumed the motion, so nothing is left.
    read = ReadMouse();
    EXPECT_EQ(read.dx, 0);
    EXPECT_EQ(read.dy, 0);
}

TEST_F(InputTest, ButtonsAreBitsInTheOrderLeftRightMiddleFourth) {
    ASSERT_EQ(QuibInitMouse(), 1);
    ASSERT_EQ(QuibAcquireMouse(1), 1);
    // Button n sets bit 1 << n: left and right give 1 | 2 = 3, middle 4 and the fourth 8. Released
    // buttons drop out, so each read reports the buttons held at that moment.
    Button(0, true);
    Button(1, true);
    EXPECT_EQ(ReadMouse().buttons, 3);
    Button(0, false);
    Button(1, false);
    Button(2, true);
    EXPECT_EQ(ReadMouse().buttons, 4);
    Button(2, false);
    Button(3, true);
    EXPECT_EQ(ReadMouse().buttons, 8);
}

TEST_F(InputTest, LostInputGivesZerosAndTheMouseIsAcquiredAgainAfterActivation) {
    ASSERT_EQ(QuibInitMouse(), 1);
    ASSERT_EQ(QuibAcquireMouse(1), 1);
    EXPECT_EQ(g_MouseAcquired.load(), 1);
    Button(0, true);
    // With another window in front, the read fails: the held left button and all motion read as
    // zero, the acquired flag clears and the error text is set.
    SetForeground(OtherWindow());
    MouseRead read = ReadMouse();
    EXPECT_EQ(read.buttons, 0);
    EXPECT_EQ(read.dx, 0);
    EXPECT_EQ(g_MouseAcquired.load(), 0);
    EXPECT_STREQ(g_ErrorText, "Tried to acquire mouse unsuccessfully.\n");
    // While in the background every read stays empty.
    EXPECT_EQ(ReadMouse().buttons, 0);
    // The program acquires on its next active frame; then reads work again.
    SetForeground(OurWindow());
    // After the re-acquire, the left button, still held since before the loss, reads as 1
    // alongside the new motion of 4.
    EXPECT_EQ(QuibAcquireMouse(1), 1);
    EXPECT_EQ(g_MouseAcquired.load(), 1);
    Motion(4, 4);
    read = ReadMouse();
    EXPECT_EQ(read.dx, 4);
    EXPECT_EQ(read.buttons, 1);
}

TEST_F(InputTest, AcquireIsTriedOnlyWhileTheFlagIsClear) {
    ASSERT_EQ(QuibInitMouse(), 1);
    ASSERT_EQ(QuibAcquireMouse(1), 1);
    // Unacquired behind the engine's back: the flag still says acquired, so no new attempt is made.
    g_lpMouseDevice.load()->Unacquire();
    // The flag is still 1, so the call returns 1 without trying; the device stays unacquired and
    // the read fails, giving 0.
    EXPECT_EQ(QuibAcquireMouse(1), 1);
    Motion(3, 3);
    EXPECT_EQ(ReadMouse().dx, 0);
    // Switching off clears the flag; the next switch on acquires.
    EXPECT_EQ(QuibAcquireMouse(0), 1);
    EXPECT_EQ(g_MouseAcquired.load(), 0);
    EXPECT_EQ(QuibAcquireMouse(1), 1);
    Motion(3, 3);
    // The 3 fed while unacquired were not consumed by the failed read, so 3 + 3 = 6.
    EXPECT_EQ(ReadMouse().dx, 6); // the motion made while not acquired is kept
}

TEST_F(InputTest, FailedAcquireRegistersItsMessageAndStillReturnsOne) {
    ASSERT_EQ(QuibInitMouse(), 1);
    SetForeground(OtherWindow());
    // Acquire reports 1 even when refused; only the error text and the cleared flag show the
    // failure.
    EXPECT_EQ(QuibAcquireMouse(1), 1);
    EXPECT_STREQ(g_ErrorText, "Tried to acquire mouse unsuccessfully.\n");
    EXPECT_EQ(g_MouseAcquired.load(), 0);
}

TEST_F(InputTest, MouseWhoseSetUpFailedIsReleasedAndTriedAgain) {
    g_hWnd = nullptr;
    // As with the keyboard, a set-up without a window leaves no device and no reference to the
    // input object, and the next init starts afresh.
    EXPECT_EQ(QuibInitMouse(), 0);
    EXPECT_EQ(g_lpMouseDevice.load(), nullptr);
    EXPECT_EQ(InputObjectReferences(), 0u) << "the failed device was kept";
    g_hWnd = OurWindow();
    ASSERT_EQ(QuibInitMouse(), 1);
    ASSERT_EQ(QuibAcquireMouse(1), 1);
    Motion(-6, 2);
    EXPECT_EQ(ReadMouse().dx, -6);
}

TEST_F(InputTest, MouseIsReadSafelyFromAnotherThread) {
    ASSERT_EQ(QuibInitMouse(), 1);
    std::atomic<bool> stop{false};
    std::atomic<long> reads{0};
    // The reader thread calls QuibGetMouseData without pause while the main thread puts another
    // window in front on every third iteration, switches acquisition off on every fifth, and feeds
    // motion and buttons.
    std::thread timer([&] {
        while (!stop.load()) {
            int dx = 0, dy = 0, buttons = 0;
            QuibGetMouseData(&dx, &dy, &buttons);
            reads.fetch_add(1);
        }
    });
    for (int i = 0; i < 2000; ++i) {
        SetForeground(i % 3 ? OurWindow() : OtherWindow());
        QuibAcquireMouse(i % 5 ? 1 : 0);
        Motion(1, 1);
        Button(i % 4, i % 2 == 0);
    }
    // Waits until the reader has made at least 100 reads before stopping it.
    while (reads.load() < 100)
        std::this_thread::yield();
    stop = true;
    timer.join();
    // Afterwards the mouse must still acquire normally: switching off, then on in the foreground,
    // sets the flag again.
    SetForeground(OurWindow());
    QuibAcquireMouse(0);
    EXPECT_EQ(QuibAcquireMouse(1), 1);
    EXPECT_EQ(g_MouseAcquired.load(), 1);
}

// ---- Joystick ----

TEST_F(InputTest, WithoutAJoystickNothingIsRead) {
    QuibInitJoystick();
    // With no joystick attached no device is made, reads return 0 and QuibReacquireInput reports
    // 0.
    EXPECT_EQ(g_lpJoystickDevice, nullptr);
    DIJOYSTATE state = {};
    EXPECT_EQ(QuibReadJoystickInput(&state), 0u);
    EXPECT_EQ(QuibReacquireInput(), 0);
}

TEST_F(InputTest, JoystickAxesRangeFromMinusToPlusThousand) {
    AttachJoysticks(1);
    QuibInitJoystick();
    ASSERT_NE(g_lpJoystickDevice, nullptr);
    // Host positions from -1.0 to 1.0 map to axis values from -1000 to 1000, and the centre maps
    // to 0.
    HostSetJoystickPosition(0, -1.0, 1.0);
    DIJOYSTATE state = {};
    ASSERT_EQ(QuibReadJoystickInput(&state), 1u);
    EXPECT_EQ(state.lX, -1000);
    EXPECT_EQ(state.lY, 1000);
    HostSetJoystickPosition(0, 0.0, 0.0);
    ASSERT_EQ(QuibReadJoystickInput(&state), 1u);
    EXPECT_EQ(state.lX, 0);
    // A null state is refused with 0.
    EXPECT_EQ(QuibReadJoystickInput(nullptr), 0u);
}

TEST_F(InputTest, WithSeveralJoysticksTheLastIsKeptAndTheOthersReleased) {
    AttachJoysticks(3);
    QuibInitJoystick();
    ASSERT_NE(g_lpJoystickDevice, nullptr);
    EXPECT_EQ(InputObjectReferences(), 1u) << "only one joystick may hold the input object";
    // Joystick 2's x of 1.0 reads as 1000 while joystick 0's -1.0 is ignored, so the device kept
    // is the last one found.
    HostSetJoystickPosition(2, 1.0, 0.0);
    HostSetJoystickPosition(0, -1.0, 0.0);
    DIJOYSTATE state = {};
    ASSERT_EQ(QuibReadJoystickInput(&state), 1u);
    EXPECT_EQ(state.lX, 1000);
}

TEST_F(InputTest, JoystickSetUpFailureIsWrittenToTheDebuggerAndReleased) {
    AttachJoysticks(1);
    g_hWnd = nullptr;
    // Stderr is captured because that is where the set-up failure message appears.
    testing::internal::CaptureStderr();
    QuibInitJoystick();
    const std::string output = testing::internal::GetCapturedStderr();
    EXPECT_NE(output.find("IDirectInputDevice::SetCooperativeLevel FAILED\n"), std::string::npos) << output;
    EXPECT_EQ(g_lpJoystickDevice, nullptr);
    EXPECT_EQ(InputObjectReferences(), 0u);
}

TEST_F(InputTest, LostJoystickIsAcquiredAgainForTheNextRead) {
    AttachJoysticks(1);
    QuibInitJoystick();
    ASSERT_NE(g_lpJoystickDevice, nullptr);
    SetForeground(OtherWindow());
    DIJOYSTATE state = {};
    // In the background the read fails; returning to the foreground is not enough, and only
    // QuibReacquireInput makes the next read succeed.
    EXPECT_EQ(QuibReadJoystickInput(&state), 0u);
    SetForeground(OurWindow());
    EXPECT_EQ(QuibReadJoystickInput(&state), 0u) << "not acquired until the program asks";
    EXPECT_EQ(QuibReacquireInput(), 1);
    EXPECT_EQ(QuibReadJoystickInput(&state), 1u);
}

// ---- Shutdown ----

TEST_F(InputTest, FreeReleasesEverythingAndMaySafelyRunTwice) {
    AttachJoysticks(1);
    ASSERT_EQ(QuibInitKeyboard(), 1);
    ASSERT_EQ(QuibInitMouse(), 1);
    ASSERT_EQ(QuibAcquireMouse(1), 1);
    QuibInitJoystick();
    ASSERT_NE(g_lpdi, nullptr);
    // Keyboard, mouse and joystick each hold one reference besides the engine's.
    EXPECT_EQ(InputObjectReferences(), 3u);
    IDirectInput* input = g_lpdi;
    // The test's own reference keeps the object alive after the free, so Release returning 0
    // proves that no device still held it.
    input->AddRef();
    QuibFreeDirectInput();
    EXPECT_EQ(g_lpdi, nullptr);
    EXPECT_EQ(g_lpKBDevice, nullptr);
    EXPECT_EQ(g_lpMouseDevice.load(), nullptr);
    EXPECT_EQ(g_lpJoystickDevice, nullptr);
    EXPECT_EQ(g_MouseAcquired.load(), 0);
    EXPECT_EQ(input->Release(), 0u) << "a device outlived the shutdown";
    // A second free with nothing left is harmless; afterwards the mouse reads as zero and
    // QuibGetKeys makes a new keyboard.
    QuibFreeDirectInput();
    EXPECT_EQ(ReadMouse().dx, 0);
    EXPECT_EQ(QuibGetKeys() != nullptr, true) << "the keyboard comes back on demand";
}

TEST_F(InputTest, SecondInitDirectInputKeepsTheFirstObject) {
    QuibInitDirectInput(nullptr);
    IDirectInput* first = g_lpdi;
    ASSERT_NE(first, nullptr);
    // A second init leaves g_lpdi at the object the first one made.
    QuibInitDirectInput(nullptr);
    EXPECT_EQ(g_lpdi, first);
}
