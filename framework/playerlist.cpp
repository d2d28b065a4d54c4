/*
 * Keeps kPlayerCount player records and the current player's index in an INI file through the
 * Windows profile calls. SetIniPath must come first: while HasPath is false, file reads and writes
 * are skipped and only the held records change. Player i lives in section "Player<i+1>" under the
 * keys name, address, email and send, and the index is "playerid" in "setup".
 */
#include "framework/playerlist.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framework/save_failure.h"
#include "host/win/profile.h"

namespace {

constexpr const char* kSetupSection = "setup";
constexpr const char* kCurrentKey = "playerid";

bool IsPlayerIndex(int i) {
    return i >= 0 && i < kPlayerCount;
}

// The section of player i: "Player1" for the first.
void SectionOf(int i, char (&section)[16]) {
    std::snprintf(section, sizeof section, "Player%d", i + 1);
}

// Copies text into a field of size bytes, cut and terminated.
void CopyField(char* field, size_t size, const char* text) {
    std::snprintf(field, size, "%s", text ? text : "");
}

} // namespace

void PlayerList::SetIniPath(const char* path) {
    // A null path keeps the previous one, and a longer path is cut to fit m_szPath.
    if (path) CopyField(m_szPath, sizeof m_szPath, path);
}

int PlayerList::ReadCurrentPlayer() {
    if (!HasPath()) return m_nCurrent = 0;
    char value[32];
    GetPrivateProfileStringA(kSetupSection, kCurrentKey, "0", value, sizeof value, m_szPath);
    // atoi gives 0 for text that is not a number, so a garbled value also reads as the first
    // player, and -1 falls back to 0 below.
    int current = std::atoi(value);
    // A hand-edited index outside the table reads as the first player.
    m_nCurrent = IsPlayerIndex(current) ? current : 0;
    return m_nCurrent;
}

void PlayerList::WriteCurrentPlayer(int i) {
    if (!HasPath() || !IsPlayerIndex(i)) return;
    char value[16];
    std::snprintf(value, sizeof value, "%d", i);
    SaveProfileString(kSetupSection, kCurrentKey, value, m_szPath);
    // The held index changes even when the save failed.
    m_nCurrent = i;
}

void PlayerList::ReadPlayer(int i) {
    if (!HasPath() || !IsPlayerIndex(i)) return;
    char section[16];
    SectionOf(i, section);
    PlayerRecord& player = m_Players[i];
    // A missing name defaults to the section name, so index 2 reads as "Player3", and send
    // defaults to "Y".
    GetPrivateProfileStringA(section, "name", section, player.name, sizeof player.name, m_szPath);
    GetPrivateProfileStringA(section, "address", "", player.address, sizeof player.address, m_szPath);
    GetPrivateProfileStringA(section, "email", "", player.email, sizeof player.email, m_szPath);
    GetPrivateProfileStringA(section, "send", "Y", player.send, sizeof player.send, m_szPath);
}

char* PlayerList::GetPlayerString(int i, char* out, size_t size) {
    if (!out || size == 0) return out;
    // An index outside the table gives an empty string without touching m_Players.
    if (!IsPlayerIndex(i)) {
        out[0] = '\0';
        return out;
    }
    // Rereads the section first, so the string shows the file; with no path, the held record is
    // used as it is.
    ReadPlayer(i);
    const PlayerRecord& player = m_Players[i];
    // Fields are printed with their size as the limit, in case a caller filled one without its terminator.
    std::snprintf(out, size, "%.*s:%.*s:%.*s:%.*s", kPlayerFieldBytes - 1, player.name, kPlayerFieldBytes - 1,
                  player.address, kPlayerFieldBytes - 1, player.email, 1, player.send);
    return out;
}

void PlayerList::WritePlayer(int i, const PlayerRecord& record) {
    if (!HasPath() || !IsPlayerIndex(i)) return;
    char section[16];
    SectionOf(i, section);
    // Terminated copies: record may come from a caller's buffers (or be the player itself).
    char name[kPlayerFieldBytes], address[kPlayerFieldBytes], email[kPlayerFieldBytes], send[2];
    std::snprintf(name, sizeof name, "%.*s", kPlayerFieldBytes - 1, record.name);
    std::snprintf(address, sizeof address, "%.*s", kPlayerFieldBytes - 1, record.address);
    std::snprintf(email, sizeof email, "%.*s", kPlayerFieldBytes - 1, record.email);
    std::snprintf(send, sizeof send, "%.*s", 1, record.send);
    SaveProfileString(section, "name", name, m_szPath);
    SaveProfileString(section, "address", address, m_szPath);
    SaveProfileString(section, "email", email, m_szPath);
    SaveProfileString(section, "send", send, m_szPath);
    char scratch[kPlayerStringBytes];
    // The string is thrown away: the call rereads the section into m_Players[i], so the held
    // record ends up matching what the file holds.
    GetPlayerString(i, scratch, sizeof scratch);
}

void PlayerList::ResetPlayer(int i) {
    if (!IsPlayerIndex(i)) return;
    PlayerRecord& player = m_Players[i];
    // Zeroing clears address and email before the defaults are set.
    std::memset(&player, 0, sizeof player);
    std::snprintf(player.name, sizeof player.name, "Player%d", i + 1);
    CopyField(player.send, sizeof player.send, "Y");
    // Without a path, the reset stays in memory only.
    WritePlayer(i, player);
}

void PlayerList::ResetAll() {
    for (int i = 0; i < kPlayerCount; ++i)
        ResetPlayer(i);
}
