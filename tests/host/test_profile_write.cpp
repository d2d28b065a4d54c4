// The profile functions' writing rules: creating, replacing in place, deleting, keeping other lines,
// line ends, and writing in one step.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>

#include "host/win/last_error.h"
#include "host/win/profile.h"
#include "player_process.h"
#include "win_test_folder.h"

namespace {

using wintest::FileSizeLimit;
using wintest::ReadText;
using wintest::TempFolder;
using wintest::WriteText;

// Each test gets a fresh TempFolder, and file_ names "options.ini" inside it. folder_ is declared
// first, so it is constructed before file_'s initializer uses it. Later tests that count files or
// check permissions rely on this folder holding nothing else.
class ProfileWrite : public ::testing::Test {
  protected:
    // "<missing>" is the default the call returns when the section or key is absent, so a test can
    // tell an absent key from one stored with an empty value.
    std::string Read(const char* section, const char* key) {
        char buffer[256];
        GetPrivateProfileStringA(section, key, "<missing>", buffer, sizeof buffer, file_.c_str());
        return buffer;
    }
    BOOL Write(const char* section, const char* key, const char* value) {
        return WritePrivateProfileStringA(section, key, value, file_.c_str());
    }
    // Every directory entry counts, so a temporary or leftover file written beside options.ini
    // makes the count exceed 1.
    int FilesInFolder() {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) {
            (void)entry;
            ++count;
        }
        return count;
    }

    TempFolder folder_;
    std::string file_ = folder_ / "options.ini";
};

// When the file does not exist yet, it is created with CRLF line ends. Compare the LF-only file
// below, whose line ends are kept.
TEST_F(ProfileWrite, FirstWriteCreatesFileAndSection) {
    ASSERT_TRUE(Write("setup", "playerid", "3"));
    EXPECT_EQ(ReadText(file_), "[setup]\r\nplayerid=3\r\n");
    EXPECT_EQ(Read("setup", "playerid"), "3");
}

// Section and key match without regard to case, and the stored spelling "Music" stays; only the
// value after '=' changes.
TEST_F(ProfileWrite, WriteWithOtherCaseReplacesTheSameKey) {
    WriteText(file_, "[setup]\nMusic=Y\n");
    ASSERT_TRUE(Write("SETUP", "music", "N"));
    EXPECT_EQ(ReadText(file_), "[setup]\nMusic=N\n");
}

TEST_F(ProfileWrite, OtherLinesCommentsAndOrderAreKept) {
    const std::string before = "; players of the collection\n"
                               "[setup]\n"
                               "playerid=0\n"
                               "Music=Y\n"
                               "\n"
                               "[Player1]\n"
                               "name = Ann  \n"
                               "; last line\n";
    WriteText(file_, before);
    ASSERT_TRUE(Write("setup", "playerid", "5"));
    std::string expected = before;
    // 10 is the length of "playerid=0", so only that one line is swapped. The leading comment, the
    // blank line and the spacing in "name = Ann  " must survive byte for byte.
    expected.replace(expected.find("playerid=0"), 10, "playerid=5");
    EXPECT_EQ(ReadText(file_), expected);
}

// The new key follows the section's last key line, not the blank line that separates it from
// [Player1].
TEST_F(ProfileWrite, NewKeyGoesToTheEndOfItsSectionBeforeBlankLines) {
    WriteText(file_, "[setup]\nMusic=Y\n\n[Player1]\nname=Ann\n");
    ASSERT_TRUE(Write("setup", "SFX", "N"));
    EXPECT_EQ(ReadText(file_), "[setup]\nMusic=Y\nSFX=N\n\n[Player1]\nname=Ann\n");
}

// The old last line has no line end, so one is added. A blank line and the new section follow,
// using LF like the rest of the file.
TEST_F(ProfileWrite, NewSectionGoesToTheEnd) {
    WriteText(file_, "[setup]\nMusic=Y");
    ASSERT_TRUE(Write("Player2", "name", "Bo"));
    EXPECT_EQ(ReadText(file_), "[setup]\nMusic=Y\n\n[Player2]\nname=Bo\n");
}

TEST_F(ProfileWrite, LineEndsOfTheFileAreKept) {
    WriteText(file_, "[setup]\r\nMusic=Y\r\n");
    ASSERT_TRUE(Write("setup", "SFX", "N"));
    EXPECT_EQ(ReadText(file_), "[setup]\r\nMusic=Y\r\nSFX=N\r\n");
}

// Only the key in [setup] is removed; the same key under [other] stays, and the other lines keep
// their order.
TEST_F(ProfileWrite, NullValueDeletesTheKeyOnly) {
    WriteText(file_, "[setup]\nMusic=Y\nSFX=N\n[other]\nMusic=Y\n");
    ASSERT_TRUE(Write("setup", "MUSIC", nullptr));
    EXPECT_EQ(ReadText(file_), "[setup]\nSFX=N\n[other]\nMusic=Y\n");
    EXPECT_EQ(Read("setup", "music"), "<missing>");
}

// The header and all keys of [Player1] go, matched without regard to case, while the sections
// before and after stay.
TEST_F(ProfileWrite, NullKeyDeletesTheWholeSection) {
    WriteText(file_, "[setup]\nMusic=Y\n[Player1]\nname=Ann\nsend=Y\n[Player2]\nname=Bo\n");
    ASSERT_TRUE(Write("player1", nullptr, nullptr));
    EXPECT_EQ(ReadText(file_), "[setup]\nMusic=Y\n[Player2]\nname=Bo\n");
    EXPECT_EQ(Read("Player1", "name"), "<missing>");
}

// Deleting a key or a section from a file that does not exist still reports success and leaves no
// file.
TEST_F(ProfileWrite, DeletingFromAMissingFileCreatesNothing) {
    EXPECT_TRUE(Write("setup", "music", nullptr));
    EXPECT_TRUE(Write("setup", nullptr, nullptr));
    EXPECT_FALSE(std::filesystem::exists(file_));
}

// Each CR and each LF in the value becomes a space, so "\r\n" turns into two spaces. The text
// stays on the name line and no [setup] section appears.
TEST_F(ProfileWrite, LineBreaksInAValueCannotAddLines) {
    ASSERT_TRUE(Write("Player1", "name", "Eve\r\n[setup]\r\nplayerid=7"));
    EXPECT_EQ(Read("setup", "playerid"), "<missing>");
    EXPECT_EQ(Read("Player1", "name"), "Eve  [setup]  playerid=7");
}

// Refused: a null section, a ']' in a section name, '=' or a leading '[' in a key, a line break in
// a name, and a null file path. None of them may leave a file.
TEST_F(ProfileWrite, NamesThatCannotBeStoredAreRefused) {
    EXPECT_FALSE(Write(nullptr, "k", "v"));
    EXPECT_FALSE(Write("a]b", "k", "v"));
    EXPECT_FALSE(Write("s", "k=1", "v"));
    EXPECT_FALSE(Write("s", "[k", "v"));
    EXPECT_FALSE(Write("s\n", "k", "v"));
    EXPECT_FALSE(WritePrivateProfileStringA("s", "k", "v", nullptr));
    EXPECT_FALSE(std::filesystem::exists(file_));
}

// Folders missing on the path are not created, so the write fails.
TEST_F(ProfileWrite, MissingFolderFails) {
    std::string nested = folder_ / "no/such/options.ini";
    EXPECT_FALSE(WritePrivateProfileStringA("setup", "music", "Y", nested.c_str()));
}

// A directory standing at the file's path is reported as ERROR_ACCESS_DENIED, while
// HostLastErrorText keeps the system's own reason.
TEST_F(ProfileWrite, FailuresLeaveTheirReasonAndTheOldFile) {
    std::filesystem::create_directory(file_);
    EXPECT_FALSE(Write("setup", "Music", "N"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_EQ(HostLastErrorText(), "Is a directory");
    std::filesystem::remove(file_);

    EXPECT_FALSE(WritePrivateProfileStringA("setup", "Music", "N", (folder_ / "no/options.ini").c_str()));
    EXPECT_EQ(HostLastErrorText(), "No such file or directory");

    // A write cut short (the disk full, a quota) keeps the old file whole and leaves nothing beside it.
    WriteText(file_, "[setup]\nMusic=Y\n");
    {
        // Inside this scope the new text, about 100 bytes longer than the 16-byte file, passes the
        // 20-byte limit. The limit ends with the block, before the file is checked.
        FileSizeLimit limit(20);
        EXPECT_FALSE(Write("setup", "Music", std::string(100, 'N').c_str()));
    }
    EXPECT_EQ(HostLastErrorText(), "File too large");
    EXPECT_EQ(ReadText(file_), "[setup]\nMusic=Y\n");
    EXPECT_EQ(FilesInFolder(), 1);

    // A folder its user cannot write: a new file cannot be made, a file the user may write is rewritten
    // in place, and a rewrite cut short puts the old content back.
    std::filesystem::permissions(folder_.Path(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    // The owner loses write on the folder, others may list and enter it, and the file is made
    // writable by others. The code run through AsPlayer can then rewrite the existing file but
    // cannot create a file beside it.
    std::filesystem::permissions(folder_.Path(),
                                 std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add);
    std::filesystem::permissions(file_, std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::add);
    // The lambda returns "" when every step behaves, otherwise text naming the first step that did
    // not, so the EXPECT_EQ shows which step failed.
    EXPECT_EQ("", wintest::AsPlayer([&]() -> std::string {
                  if (WritePrivateProfileStringA("setup", "Music", "N", (folder_ / "new.ini").c_str()))
                      return "a new file was made";
                  if (HostLastErrorText() != "Permission denied") return "new file: " + HostLastErrorText();
                  if (!Write("setup", "Music", "N")) return "in place: " + HostLastErrorText();
                  if (ReadText(file_) != "[setup]\nMusic=N\n") return "in place wrote " + ReadText(file_);
                  FileSizeLimit limit(20);
                  if (Write("setup", "Music", std::string(100, 'N').c_str())) return "a cut write succeeded";
                  if (HostLastErrorText() != "File too large") return "cut write: " + HostLastErrorText();
                  if (ReadText(file_) != "[setup]\nMusic=N\n") return "a cut write left " + ReadText(file_);
                  return "";
              }));
    // Write permission is given back to the folder's owner, so what follows the test can change
    // the folder again.
    std::filesystem::permissions(folder_.Path(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
}

TEST_F(ProfileWrite, AReplacedFileKeepsItsPermissions) {
    WriteText(file_, "[setup]\nMusic=Y\n");
    const auto shared = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                        std::filesystem::perms::group_read | std::filesystem::perms::group_write |
                        std::filesystem::perms::others_read;
    std::filesystem::permissions(file_, shared);
    // With umask 022 a newly created file would lose group write. Getting `shared` back afterwards
    // shows that the replacement takes the old file's mode, not the umask default.
    const mode_t mask = ::umask(022);
    EXPECT_TRUE(Write("setup", "Music", "N"));
    ::umask(mask);
    EXPECT_EQ(std::filesystem::status(file_).permissions(), shared);
}

TEST_F(ProfileWrite, AFileWithTheLongestNameCanBeReplaced) {
    // 251 characters plus ".ini" make a 255-character file name. The second write must replace the
    // existing file of that name.
    const std::string longest = folder_ / (std::string(251, 'o') + ".ini");
    ASSERT_TRUE(WritePrivateProfileStringA("setup", "Music", "Y", longest.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("setup", "Music", "N", longest.c_str()));
    EXPECT_EQ(ReadText(longest), "[setup]\r\nMusic=N\r\n");
}

TEST_F(ProfileWrite, ReplacementLeavesNoOtherFileBehind) {
    WriteText(file_, "[setup]\nMusic=Y\n");
    // Five replacements in a row; the last value written, "4", must be the one read back.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(Write("setup", "playerid", std::to_string(i).c_str()));
    EXPECT_EQ(FilesInFolder(), 1);
    EXPECT_EQ(Read("setup", "playerid"), "4");
}

TEST_F(ProfileWrite, FileIsReplacedNotRewrittenInPlace) {
    // A reader holding the old file keeps seeing the whole old text: the new one arrives by rename.
    WriteText(file_, "[setup]\nMusic=Y\n");
    // The stream opened before the write must still read the old 16 bytes after the write
    // succeeds.
    FILE* old = std::fopen(file_.c_str(), "rb");
    ASSERT_NE(old, nullptr);
    ASSERT_TRUE(Write("setup", "Music", "N"));
    char text[64] = {};
    size_t got = std::fread(text, 1, sizeof text - 1, old);
    std::fclose(old);
    EXPECT_EQ(std::string(text, got), "[setup]\nMusic=Y\n");
    EXPECT_EQ(ReadText(file_), "[setup]\nMusic=N\n");
}

TEST_F(ProfileWrite, WrittenPathInAnotherCaseReachesTheSameFile) {
    WriteText(folder_ / "Options.ini", "[setup]\nMusic=Y\n");
    // A backslash separator and an all-uppercase name reach the existing "Options.ini": still one
    // file, and its stored name is unchanged.
    std::string other = folder_.Path() + "\\OPTIONS.INI";
    ASSERT_TRUE(WritePrivateProfileStringA("setup", "music", "N", other.c_str()));
    EXPECT_EQ(FilesInFolder(), 1);
    EXPECT_EQ(ReadText(folder_ / "Options.ini"), "[setup]\nMusic=N\n");
}

TEST_F(ProfileWrite, FreshPlayerFileReadsDefaultsThenKeepsWrites) {
    // As the player list uses it: defaults from a missing file, then the first write creates it.
    char name[64];
    // The default passed in is returned while the file does not exist yet.
    GetPrivateProfileStringA("Player3", "name", "Player3", name, sizeof name, file_.c_str());
    EXPECT_STREQ(name, "Player3");
    ASSERT_TRUE(Write("Player3", "name", "Cy"));
    ASSERT_TRUE(Write("Player3", "send", "N"));
    ASSERT_TRUE(Write("setup", "playerid", "2"));
    EXPECT_EQ(Read("player3", "name"), "Cy");
    EXPECT_EQ(Read("player3", "send"), "N");
    // The stored text "2" is read back as an integer through the same file.
    EXPECT_EQ(GetPrivateProfileIntA("setup", "playerid", 0, file_.c_str()), 2u);
}

} // namespace
