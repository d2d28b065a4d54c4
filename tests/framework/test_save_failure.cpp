// Saves that cannot be written: the players' options.ini and the hall of fame's hiscore.dat whose places
// are taken by folders (which no user, root included, can replace with a file), and a missing folder.
// Each file is told once per run on stderr, and in the message log while it is on.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "framework/halloffame.h"
#include "framework/message_log.h"
#include "framework/playerlist.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(SaveFailureTest, EachUnwritableFileIsToldOnceWithItsReason) {
    testsupport::TempCurrentFolder folder("quib-saves");
    const std::string here = std::filesystem::canonical(folder.Path()).string();
    std::filesystem::create_directory("options.ini");
    std::filesystem::create_directory("hiscore.dat");
    g_logEnabled = 1;
    LogMessageForgetStartedForTests();

    testing::internal::CaptureStderr();
    PlayerList players;
    players.SetIniPath(".\\options.ini");
    players.WriteCurrentPlayer(3);
    players.ResetAll();                // four keys for each of eight players
    players.SetIniPath("OPTIONS.INI"); // the same file spelled otherwise
    players.WriteCurrentPlayer(1);
    HallOfFame table;
    table.Allocate(kHallOfFameEntries);
    table.Insert("Ada", 100);
    const int first = table.Write("hiscore.dat");
    const int second = table.Write("hiscore.dat");
    const int missing = table.Write("nofolder\\hiscore.dat");
    const std::string told = testing::internal::GetCapturedStderr();
    g_logEnabled = 0;

    EXPECT_EQ(first + second + missing, 0);
    // Nothing else changed: the player list still holds what it was given.
    EXPECT_EQ(players.m_nCurrent, 1);
    EXPECT_STREQ(players.m_Players[7].name, "Player8");
    const std::vector<std::string> expected{"Cannot save " + here + "/options.ini: Is a directory",
                                            "Cannot save " + here + "/hiscore.dat: Is a directory",
                                            "Cannot save nofolder\\hiscore.dat: No such file or directory"};
    EXPECT_EQ(Lines(told), expected) << told;
    EXPECT_EQ(Lines(testsupport::ReadText("debug.log")), expected);
}

} // namespace
