// The game object: level starts and ends, the goal order, generators, the player and the solved level.
#include "tessary/puzzle_game.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "framework/animation_manager.h"
#include "framework/game_clock.h"
#include "framework/playerlist.h"
#include "framework/save_failure.h"
#include "framework/screen_updater.h"
#include "host/win/paths.h"
#include "tessary/game_program.h"
#include "tessary/model/ball_set.h"
#include "tessary/model/explosion.h"
#include "tessary/model/game_sounds.h"
#include "tessary/model/ini_values.h"
#include "tessary/model/tile_grid.h"

PuzzleGame g_puzzleGame;

namespace {

constexpr const char* kSetupIni = ".\\setup.ini";
constexpr const char* kOptionsIni = "..\\options.ini";
constexpr const char* kHallOfFameFile = "hiscore.dat";
constexpr int kGeneratorSpawnDelayMs = 400;
constexpr int kMaxLevelNumber = 999; // "%03d" names no more

// The colour letters of the goal order, by ball colour.
constexpr char kColourLetters[] = "brgy";
// Written into a goalOrder slot once its colour has been reached; IsSolved looks for it in all
// four slots.
constexpr char kDone = 'd';

// File-local player list; LoadPlayer points it at options.ini each time before reading.
PlayerList g_players;

// Whether a numbered level file is there at all: a missing one is how the levels end, a present one
// that cannot be loaded is worth a line.
bool LevelFileExists(const char* path) {
    std::string resolved;
    return HostResolvePath(path, resolved, false);
}

} // namespace

void PuzzleGame::LoadLevelFile() {
    // A file chosen through PlayLevelFile is used instead of the numbered levels until
    // ForgetLevelFile clears it.
    if (!levelFile_.empty()) {
        // The editor's file: its level number and the arrows' reach stay as they are.
        if (g_tileGrid && !g_tileGrid->LoadLevel(levelFile_.c_str()))
            std::fprintf(stderr, "Tessary: %s\n", g_tileGrid->levelError.c_str());
        return;
    }
    char path[32];
    // The level is clamped to 1..999 before formatting, so level 7 gives ".\Levels\007.lev" and
    // the 32-byte buffer always fits.
    std::snprintf(path, sizeof path, ".\\Levels\\%03d.lev", std::clamp(level, 1, kMaxLevelNumber));
    if (g_tileGrid && g_tileGrid->LoadLevel(path)) {
        maxLevel = level + 1;
        return;
    }
    if (g_tileGrid && LevelFileExists(path))
        std::fprintf(stderr, "Tessary: %s\n", g_tileGrid->levelError.c_str());
    // With no loadable file for level 12, maxLevel becomes 12 and level steps back to 11; level 1
    // stays 1.
    maxLevel = level;
    level = std::max(1, level - 1);
}

void PuzzleGame::StartLevel() {
    // ReloadGrid comes before LoadLevelFile: it restores the background playfield or creates the
    // grid the level is loaded into.
    ReloadGrid();
    LoadLevelFile();
    if (g_tileGrid) g_tileGrid->SetEditMode(kEditPlay);
    levelTime = kLevelSeconds;
    timeBonus = kGoalBonusSeconds;
    SetSecondsLeft(levelTime);
    StopCountdown();
    // The hall of fame is reallocated and reread from hiscore.dat on every level start.
    hallOfFame.Allocate(kHallOfFameEntries);
    hallOfFame.Read(kHallOfFameFile);
    LoadPlayer(nullptr);
    // g_ballSet is built from g_tileGrid next, so a grid is created here if there still is none.
    if (!g_tileGrid) CreateGrid(kSetupIni);
    g_ballSet.BuildFromGrid(g_tileGrid);
    CreateExplosionPool();
    magnetAccumulator = 0.0f;
    mark = 0;
    CreateHudSprites();
    SetGoalOrder('r', 'g', 'b', 'y');
    score = 0;
    if (g_tileGrid) {
        g_tileGrid->SetEditMode(kEditPlay);
        // Rebuild followed by BlitWalls draws the loaded level's walls onto the screen updater's
        // background.
        g_tileGrid->Rebuild();
        g_tileGrid->BlitWalls(g_screenUpdater.GetBackground());
    }
    state = kStateIdle;
}

void PuzzleGame::PlayLevelFile(const char* path) {
    // A null path stores an empty name, which makes LoadLevelFile use the numbered level.
    levelFile_ = path ? path : "";
    StartLevel();
}

void PuzzleGame::ForgetLevelFile() {
    levelFile_.clear();
}

void PuzzleGame::EndGame() {
    hallOfFame.Free();
    // The running effects share the frames of the sprites deleted below.
    g_animations.DeleteAll();
    // DeleteGrid also deletes the balls built on the grid; g_ballSet.Clear runs after it.
    DeleteGrid();
    DestroyExplosionPool();
    g_ballSet.Clear();
    DeleteHudSprites();
}

void PuzzleGame::GoToLevel(int n) {
    n = std::clamp(n, 1, kMaxLevelNumber);
    // Only a different level number forgets the editor's file, so going to the same number replays
    // that file.
    if (n != level) ForgetLevelFile();
    level = n;
    StartLevel();
    PlayGameSound("level");
}

void PuzzleGame::RestartLevel() {
    StartLevel();
}

int PuzzleGame::OnGoalReached(int colour) {
    // Colours outside 0..3 give '?', which StartLevel never puts in a slot. Each colour marks the
    // first slot holding its letter. Reaching red a second time finds its slot already 'd' and
    // plays "incorrect". Either way the result is 1.
    const char letter = colour >= 0 && colour < 4 ? kColourLetters[colour] : '?';
    for (char& slot : goalOrder) {
        if (slot == letter) {
            slot = kDone;
            PlayGameSound("positive");
            return 1;
        }
    }
    PlayGameSound("incorrect");
    return 1;
}

int PuzzleGame::IsSolved() const {
    return std::all_of(std::begin(goalOrder), std::end(goalOrder), [](char slot) { return slot == kDone; });
}

void PuzzleGame::SetGoalOrder(char a, char b, char c, char d) {
    goalOrder[0] = a;
    goalOrder[1] = b;
    goalOrder[2] = c;
    goalOrder[3] = d;
}

void PuzzleGame::UpdateGenerators() {
    if (!g_tileGrid) return;
    Animation* flash = sprites[kSpriteGeneratorFlash];
    for (int i = 0; i < g_tileGrid->generators.count; ++i) {
        GeneratorEntry& generator = *g_tileGrid->generators.items[i];
        const int elapsed = GetElapsedMs(generator.phaseTime);
        // Each generator has two phases. Phase 0 waits rate seconds from phaseTime, then flashes
        // and zaps. Phase 1 waits 400 ms more and spawns a ball. With rate 3 the flash comes after
        // 3000 ms and the ball about 400 ms later, then the wait starts over.
        if (generator.phase == 0 && elapsed > generator.rate * 1000) {
            generator.phase = 1;
            generator.phaseTime = GetClockMs();
            // Without the flash sprite, the phase change and the zap sound still happen.
            if (flash) {
                flash->SetPosition(generator.x + g_tileGrid->originX, generator.y + g_tileGrid->originY);
                flash->SetFrameRange(0, flash->frames->GetCount());
                flash->SetCentered(1);
                flash->SetPlaying(1);
                flash->SetEndMode(kEndStopAndHide);
                g_animations.Start(*flash);
            }
            PlayGameSound("zap");
        } else if (generator.phase == 1 && elapsed > kGeneratorSpawnDelayMs) {
            g_ballSet.SpawnAtGenerator(generator);
            generator.phase = 0;
            generator.phaseTime = GetClockMs();
        }
    }
}

void PuzzleGame::LoadPlayer(char* out) {
    g_players.SetIniPath(kOptionsIni);
    playerIndex = g_players.ReadCurrentPlayer();
    g_players.ReadPlayer(playerIndex);
    SetTitleWithPlayer(g_players.m_Players[playerIndex].name);
    // out, when given, must have room for kPlayerStringBytes bytes.
    if (out) g_players.GetPlayerString(playerIndex, out, kPlayerStringBytes);
}

int PuzzleGame::ReadSolvedLevel() {
    // Reads "solved" of section setup with default "1", passing -kMaxLevelNumber and
    // kMaxLevelNumber as the last two arguments.
    return ReadIniInt(kSetupIni, "setup", "solved", "1", -kMaxLevelNumber, kMaxLevelNumber);
}

void PuzzleGame::SaveSolvedLevel() {
    // The stored value only rises. After solving level 5 a stored 4 becomes 6, but a stored 8 is
    // left alone.
    if (ReadSolvedLevel() >= level + 1) return;
    const std::string value = std::to_string(level + 1);
    SaveProfileString("setup", "solved", value.c_str(), kSetupIni);
}
