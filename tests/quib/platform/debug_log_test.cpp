// The debug log: off by default, emptied by the first line of a process, appended to afterwards.
#include "tests/support/log_folder.h"

using DebugLogTest = LogFolderTest;

// With the log never switched on, no file is made. QuibRegError still stores its text with a
// newline added and sets g_bError.
TEST_F(DebugLogTest, LogOffCreatesNoFileButErrorsAreStillRegistered) {
    DebugPrintf("line %d\n", 1);
    QuibRegError("x");
    EXPECT_FALSE(LogExists());
    EXPECT_STREQ(g_ErrorText, "x\n");
    EXPECT_EQ(g_bError, 1);
}

// Only the first line written in the process empties an existing debug.log. Switching the log off
// and on again does not empty it a second time.
TEST_F(DebugLogTest, FirstLineEmptiesOldLogAndLaterLinesAppendAlsoAfterOffAndOn) {
    WriteFile("debug.log", "left over from an earlier run\n");
    QuibDebugEnable(1);
    DebugPrintf("first %s\n", "line");
    EXPECT_EQ(ReadLog(), "first line\n");
    DebugPrintf("second\n");
    EXPECT_EQ(ReadLog(), "first line\nsecond\n");

    QuibDebugEnable(0);
    DebugPrintf("while off\n");
    EXPECT_EQ(ReadLog(), "first line\nsecond\n");

    QuibDebugEnable(1);
    DebugPrintf("third\n");
    EXPECT_EQ(ReadLog(), "first line\nsecond\nthird\n");
}

// ReadLog reads debug.log in the current folder. After the move it sees the other folder's file,
// which is appended to rather than emptied.
TEST_F(DebugLogTest, CreatedMarkIsProcessWideSoAnotherFoldersLogIsAppendedTo) {
    QuibDebugEnable(1);
    DebugPrintf("here\n");
    std::filesystem::create_directory("other");
    std::filesystem::current_path("other");
    WriteFile("debug.log", "kept\n");
    DebugPrintf("appended\n");
    EXPECT_EQ(ReadLog(), "kept\nappended\n");
    // Back to the fixture's folder for the rest of the test and its teardown.
    std::filesystem::current_path(Folder());
}

TEST_F(DebugLogTest, AnyNonZeroValueSwitchesTheLogOn) {
    QuibDebugEnable(2);
    EXPECT_NE(g_bDebug, 0);
    DebugPrintf("on\n");
    EXPECT_EQ(ReadLog(), "on\n");
    QuibDebugEnable(0);
    EXPECT_EQ(g_bDebug, 0);
}

TEST_F(DebugLogTest, LineThatCannotBeWrittenIsDroppedAndTheNextOneStillEmptiesTheLog) {
    // A folder named debug.log cannot be opened as a file.
    std::filesystem::create_directory("debug.log");
    QuibDebugEnable(1);
    // This write fails on the folder, and it does not count as the first line: the later write
    // still empties the stale file.
    DebugPrintf("lost\n");
    EXPECT_TRUE(std::filesystem::is_directory("debug.log"));

    std::filesystem::remove("debug.log");
    WriteFile("debug.log", "stale\n");
    DebugPrintf("kept\n");
    EXPECT_EQ(ReadLog(), "kept\n");
}

TEST_F(DebugLogTest, RegisteredErrorsGoToTheLogWhenItIsOn) {
    QuibDebugEnable(1);
    QuibRegError("first");
    // Both entry points append their text and a newline to the log; g_ErrorText keeps only the
    // latest.
    RegError("second");
    EXPECT_EQ(ReadLog(), "first\nsecond\n");
    EXPECT_STREQ(g_ErrorText, "second\n");
}
