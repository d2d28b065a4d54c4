// The files the programs keep beside themselves, saved by a player who may not write the package's
// folder or who shares it through a group; FIFOs, huge files and devices in their places; links,
// read-only files and a file-size limit.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "host/win/last_error.h"
#include "host/win/profile.h"
#include "host/win/whole_file_save.h"
#include "player_process.h"
#include "win_test_folder.h"

namespace fs = std::filesystem;

// A disk whose flush fails while a test arms it, as a failing disk does after it took the data.
std::atomic<bool> g_flushFails{false};
// Replaces the C library's fsync for the whole test program. While g_flushFails is set, every
// flush fails with EIO. Otherwise it goes straight to the kernel through syscall, because calling
// fsync here would call this function again.
extern "C" int fsync(int fd) {
    if (g_flushFails) {
        errno = EIO;
        return -1;
    }
    return int(::syscall(SYS_fsync, fd));
}

namespace {

using wintest::AsPlayer;
using wintest::ReadText;
using wintest::WriteText;

class KeptFiles : public ::testing::Test {
  protected:
    // Gives the owner write access back, which LockFolder takes away, so the folder's entries can
    // be removed again after each test.
    void TearDown() override { fs::permissions(folder_.Path(), fs::perms(0755)); }

    // The folder as an installed package's: only its owner writes it.
    void LockFolder() { fs::permissions(folder_.Path(), fs::perms(0555)); }
    // The mode is set only after the text is written, so modes such as 0202 or 0444 do not block
    // the write that sets up the file.
    void Put(const std::string& file, const std::string& text, int mode) {
        WriteText(file, text);
        fs::permissions(file, fs::perms(mode));
    }
    // A missing key or an unreadable file both read as "<missing>". Values longer than the
    // 256-byte buffer would come back cut short.
    std::string Read(const std::string& file, const char* key) {
        char buffer[256];
        GetPrivateProfileStringA("setup", key, "<missing>", buffer, sizeof buffer, file.c_str());
        return buffer;
    }
    // Returns the host's error text on failure, for example "Input/output error" or "File too
    // large", so tests can compare it directly.
    static std::string Save(const std::string& file, const char* key, const std::string& value) {
        return WritePrivateProfileStringA("setup", key, value.c_str(), file.c_str()) ? "saved"
                                                                                     : HostLastErrorText();
    }

    // Must stay declared before file_, because file_ is built from it and members are initialised
    // in declaration order.
    wintest::TempFolder folder_;
    std::string file_ = folder_ / "options.ini";
};

// The folder is locked, so the player can only rewrite options.ini in place. The file must first
// shrink from a 40-character value to one character, then survive a failed flush still holding the
// shorter text.
TEST_F(KeptFiles, ARewriteInPlaceLeavesTheNewContentWholeOrTheOldOne) {
    Put(file_, "[setup]\nMusic=" + std::string(40, 'Y') + "\nSFX=Y\n", 0666);
    const std::string scores = folder_ / "hiscore.dat";
    Put(scores, "old table", 0202); // the player may write it but not read it
    LockFolder();
    EXPECT_EQ("", AsPlayer([&]() -> std::string {
                  const std::string shorter = "[setup]\nMusic=N\nSFX=Y\n";
                  if (Save(file_, "Music", "N") != "saved") return "shorter: " + HostLastErrorText();
                  if (ReadText(file_) != shorter) return "shorter left " + ReadText(file_);
                  // Armed for this one save only. It is cleared before the checks, so later saves
                  // in the lambda flush normally.
                  g_flushFails = true;
                  const std::string flushed = Save(file_, "Music", std::string(60, 'F'));
                  g_flushFails = false;
                  if (flushed != "Input/output error") return "a failed flush: " + flushed;
                  if (ReadText(file_) != shorter) return "a failed flush left " + ReadText(file_);
                  // Without the old content to put back, nothing may be written before the room is certain.
                  wintest::FileSizeLimit limit(4);
                  // Ten bytes must not fit under a limit of four. Because the player cannot read
                  // hiscore.dat (mode 0202), nothing may be written before the failure.
                  if (HostSaveWholeMachineFile(scores, "new scores", 10)) return "a save past the limit";
                  if (HostLastErrorText() != "File too large")
                      return "past the limit: " + HostLastErrorText();
                  return "";
              }));
    // Read access is restored only for the owner's check that the old table survived.
    fs::permissions(scores, fs::perms(0644));
    EXPECT_EQ(ReadText(scores), "old table");
}

// Each player saves a key of its own, in turn longer and shorter, and reads the whole section after
// every save: a file seen mid-rewrite shows an old tail ("k=k=k" reads as a key of its own) or zeros.
TEST_F(KeptFiles, TwoPlayersSavingAndReadingAtOnceSeeOnlyWholeFiles) {
    // 88 characters. If a file is read mid-rewrite, a leftover piece of the "k=k=..." tail parses
    // as extra keys, which the key list check catches.
    const std::string longValue = "k" + std::string(60, '=') + "k=k=k=k=k=k=k=k=k=k=k=k=k=k";
    Put(file_, "[setup]\r\nA=" + longValue + "\r\nB=" + longValue + "\r\n", 0666);
    LockFolder();
    auto player = [&](const char* own) {
        return [&, own]() -> std::string {
            // Even rounds save the long value and odd rounds save "s", so the file keeps growing
            // and shrinking.
            for (int i = 0; i < 300; ++i) {
                if (Save(file_, own, i % 2 ? "s" : longValue) != "saved")
                    return "save: " + HostLastErrorText();
                char keys[256];
                // A null key lists every key name, each ending in NUL. The count excludes the
                // final terminator, so a whole file gives exactly "A\0B\0", 4 bytes.
                DWORD got = GetPrivateProfileStringA("setup", nullptr, "", keys, sizeof keys, file_.c_str());
                if (std::string(keys, got) != std::string("A\0B\0", 4))
                    return "keys " + std::string(keys, got);
                for (const char* key : {"A", "B"}) {
                    const std::string value = Read(file_, key);
                    if (value != "s" && value != longValue) return "value " + value;
                }
            }
            return "";
        };
    };
    // Both players start before either is awaited, so their saves and reads overlap.
    wintest::PlayerRun first = wintest::StartAsPlayer(player("A"));
    wintest::PlayerRun second = wintest::StartAsPlayer(player("B"));
    EXPECT_EQ(wintest::FinishPlayer(first), "");
    EXPECT_EQ(wintest::FinishPlayer(second), "");
    // Any zero byte would show that a reader could catch a gap in the file.
    EXPECT_EQ(ReadText(file_).find('\0'), std::string::npos);
}

TEST_F(KeptFiles, AGroupMemberWhoSavesKeepsTheFileInTheGroup) {
    // The group id 4242 is arbitrary. Making the folder and file belong to it, and running the
    // player with it, needs root.
    if (::geteuid() != 0) GTEST_SKIP() << "giving a user a group needs root";
    constexpr gid_t kShared = 4242;
    ASSERT_EQ(::chown(folder_.Path().c_str(), 0, kShared), 0);
    fs::permissions(folder_.Path(), fs::perms(0775));
    Put(file_, "[setup]\nMusic=Y\n", 0664);
    ASSERT_EQ(::chown(file_.c_str(), 0, kShared), 0);
    EXPECT_EQ("",
              AsPlayer([&]() -> std::string { return Save(file_, "Music", "N") == "saved" ? "" : "save"; },
                       {kShared}));
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits. The save must leave
    // the file in the shared group with mode 0664.
    struct stat info {};
    ASSERT_EQ(::stat(file_.c_str(), &info), 0);
    EXPECT_EQ(info.st_gid, kShared);
    EXPECT_EQ(info.st_mode & 07777, 0664u);
    EXPECT_EQ(ReadText(file_), "[setup]\nMusic=N\n");
}

TEST_F(KeptFiles, ASizeLimitFailsTheSaveAndTheProgramGoesOn) {
    fs::permissions(folder_.Path(), fs::perms(0777));
    Put(file_, "[setup]\nMusic=Y\n", 0666);
    EXPECT_EQ("", AsPlayer([&]() -> std::string {
                  // With the default action, exceeding RLIMIT_FSIZE would kill the process. The
                  // test expects Save to return "File too large" and the lambda to keep running.
                  std::signal(SIGXFSZ, SIG_DFL); // as a program starts
                  rlimit limit{20, RLIM_INFINITY};
                  ::setrlimit(RLIMIT_FSIZE, &limit);
                  const std::string saved = Save(file_, "Music", std::string(100, 'N'));
                  return saved == "File too large" ? "" : saved;
              }));
    EXPECT_EQ(ReadText(file_), "[setup]\nMusic=Y\n");
    // The folder is writable here, yet it must still hold only options.ini afterwards, with no
    // leftover file from the failed save.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_.Path()), fs::directory_iterator()), 1);
}

TEST_F(KeptFiles, AFifoAHugeFileOrADeviceIsToldOnceReadsAsDefaultsAndIsKept) {
    const std::string fifo = folder_ / "fifo.ini", huge = folder_ / "huge.ini", zero = folder_ / "zero.ini";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    Put(huge, "[setup]\nMusic=N\n", 0666);
    fs::resize_file(huge, uintmax_t(2) << 30); // sparse
    fs::create_symlink("/dev/zero", zero);
    testing::internal::CaptureStderr();
    // Each file is visited twice, but the expected stderr has one line per file, so each is
    // reported only once.
    for (const std::string& file : {fifo, huge, zero, fifo, huge, zero}) {
        EXPECT_EQ(Read(file, "Music"), "<missing>");
        EXPECT_NE(Save(file, "Music", "Y"), "saved");
    }
    const std::string told = testing::internal::GetCapturedStderr();
    // 2 GiB is above the 1048576-byte cap. The link to /dev/zero is followed and counts as not a
    // regular file.
    EXPECT_EQ(told, "Ignoring " + fifo + ": not a regular file\nIgnoring " + huge +
                        ": larger than 1048576 bytes\nIgnoring " + zero + ": not a regular file\n");
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(fs::file_size(huge), uintmax_t(2) << 30);
    EXPECT_EQ(fs::read_symlink(zero), "/dev/zero");
}

TEST_F(KeptFiles, ALinkIsFollowedAndAReadOnlyFileIsNotReplaced) {
    fs::create_directory(folder_ / "real");
    const std::string target = folder_ / "real/options.ini";
    Put(target, "[setup]\nMusic=Y\n", 0666);
    fs::create_symlink(target, file_);
    // The save goes through the link to the target, leaves the link in place, and adds no file
    // beside the target.
    EXPECT_EQ(Save(file_, "Music", "N"), "saved");
    EXPECT_EQ(fs::read_symlink(file_), target);
    EXPECT_EQ(ReadText(target), "[setup]\nMusic=N\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_ / "real"), fs::directory_iterator()), 1);

    fs::permissions(folder_.Path(), fs::perms(0777));
    const std::string readOnly = folder_ / "setup.ini";
    // Even though the folder is writable by all, neither Save nor HostSaveWholeFile may replace
    // the 0444 file, and its text must stay the same.
    EXPECT_EQ("", AsPlayer([&]() -> std::string {
                  Put(readOnly, "[setup]\nsolved=1\n", 0444);
                  const std::string saved = Save(readOnly, "solved", "2");
                  if (saved != "Permission denied") return "a read-only file: " + saved;
                  if (HostSaveWholeFile(readOnly.c_str(), "x", 1)) return "a read-only file was replaced";
                  return ReadText(readOnly) == "[setup]\nsolved=1\n" ? "" : "it holds " + ReadText(readOnly);
              }));
}

} // namespace
