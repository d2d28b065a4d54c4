/*
 * Runs one frame of the game's play on the shared model. Play::Step walks g_ballSet's balls: each
 * active one moves, explodes with overlapping balls and records a goal. If still active, it is
 * pulled by the Magnet and meets dimples, holes and mines. RunGenerators then spawns new balls.
 * The clock comes from the frame count alone, so a run repeats exactly. Save copies every field
 * Step changes into a PlaySnapshot, and Restore writes it back, deleting balls spawned since.
 */
#include "level_play.h"

#include <algorithm>
#include <cstdint>

#include "framework/program_contract.h"
#include "tessary/model/ball_set.h"
#include "tessary/model/explosion.h"
#include "tessary/model/physics_settings.h"

namespace levelbot {

namespace {

constexpr int kMagnetStepMs = 200; // the held magnet grows by kMagnetStep every 200 ms
constexpr float kMagnetStep = 0.1f;
constexpr int kGeneratorDelayMs = 400; // a ball appears 400 ms after its generator's flash
// The clock at frame 0: with a generator's phaseTime at 0, any rate under 60 s has already passed,
// so generators flash on the first frame.
constexpr int kClockAtNewMs = 60000;

int FrameMs(int frame) {
    // Widened to 64 bits so frame * 1000 cannot overflow int; the division truncates, e.g. frame 1
    // gives 16 ms and frame 7200 gives 120000 ms.
    return int(int64_t(frame) * 1000 / kFrameRate);
}

} // namespace

int ClockMs(int frame) {
    return kClockAtNewMs + FrameMs(frame);
}

bool CountdownOver(int frame, int goals) {
    // With no goals the limit of 120000 ms is first reached at frame 7200; each goal adds 1200
    // frames.
    return FrameMs(frame) >= (kLevelSeconds + kGoalBonusSeconds * goals) * 1000;
}

float MagnetPerFrame() {
    return g_physics.maxMagnet * g_physics.speed / float(kFrameRate);
}

float FrictionPerFrame() {
    return g_physics.friction * g_physics.speed / float(kFrameRate);
}

float WindowReach(float x, float y, float ux, float uy) {
    // Each nonzero axis gives the distance at which that coordinate reaches 0 or the last pixel,
    // and the smallest wins; e.g. x = 100, ux = -1 gives 100. A zero direction gives 2000, and a
    // point on an edge gives 0, raised to 1.
    float limit = 2000.0f;
    if (ux > 0.0f) limit = std::min(limit, (float(kScreenWidth - 1) - x) / ux);
    if (ux < 0.0f) limit = std::min(limit, -x / ux);
    if (uy > 0.0f) limit = std::min(limit, (float(kScreenHeight - 1) - y) / uy);
    if (uy < 0.0f) limit = std::min(limit, -y / uy);
    return std::max(limit, 1.0f);
}

void Magnet::PullOrRelease(Ball& ball, bool held, int mouseX, int mouseY, int nowMs) {
    if (!held) {
        accumulator = 0.0f;
        markMs = nowMs;
        return;
    }
    // Strictly more than 200 ms: a mark of 60000 is first passed at frame 13 (60216 ms), not frame
    // 12 (exactly 60200 ms).
    if (nowMs - markMs > kMagnetStepMs) {
        accumulator += kMagnetStep;
        markMs = nowMs;
    }
    // The built-up pull is added unscaled by speed, and the sum is capped at the full pull.
    const float force =
        std::min(g_physics.maxMagnet * g_physics.speed, g_physics.magnet * g_physics.speed + accumulator);
    ball.PullToward(mouseX, mouseY, force);
}

void RunGenerators(TileGrid& grid, BallSet& balls, int nowMs, std::mutex* spawnLock) {
    for (int i = 0; i < grid.generators.count; ++i) {
        GeneratorEntry& g = *grid.generators.items[i];
        // Phase 0 waits rate seconds and flashes; phase 1 waits 400 ms, spawns and returns to
        // phase 0 with the wait restarted, so a cycle spans the rate plus 400 ms.
        if (g.phase == 0 && nowMs - g.phaseTime > g.rate * 1000) {
            g.phase = 1;
            g.phaseTime = nowMs;
        } else if (g.phase == 1 && nowMs - g.phaseTime > kGeneratorDelayMs) {
            if (spawnLock) {
                const std::lock_guard<std::mutex> hold(*spawnLock);
                balls.SpawnAtGenerator(g);
            } else {
                balls.SpawnAtGenerator(g);
            }
            g.phase = 0;
            g.phaseTime = nowMs;
        }
    }
}

int Play::NowMs() const {
    return ClockMs(frame);
}

bool Play::OutOfTime() const {
    return CountdownOver(frame, goals);
}

void Play::Step(bool held, int mouseX, int mouseY) {
    // markMs starts at 0, so without this the first held frame would see 60000 ms passed and grow
    // the pull at once.
    if (frame == 0) magnet_.markMs = NowMs();
    const int now = NowMs();
    PtrArray<Ball>& balls = g_ballSet.balls;
    for (int i = 0; i < balls.count; ++i) {
        Ball& ball = *balls.items[i];
        if (ball.state != kBallActive) continue;
        ball.Move();
        for (int j = 0; j < balls.count; ++j) {
            if (j != i && ball.Overlaps(*balls.items[j])) {
                ball.Explode(g_explosionPool);
                balls.items[j]->Explode(g_explosionPool);
            }
        }
        if (ball.CheckGoal()) GoalReached(ball.colour);
        // A ball that exploded or scored this frame gets no magnet, dimple, hole or mine checks.
        if (ball.state != kBallActive) continue;
        magnet_.PullOrRelease(ball, held, mouseX, mouseY, now);
        ball.ApplyDimples(grid_);
        ball.CheckHoles(grid_);
        ball.CheckMines(grid_);
    }
    RunGenerators(grid_, g_ballSet, now);
    ++frame;
}

void Play::GoalReached(int colour) {
    // goals counts every reach and buys time; order keeps each colour's letter once, in
    // first-reached order, so Solved needs four distinct colours.
    ++goals;
    const char letter = kColourLetters[colour];
    if (order.find(letter) == std::string::npos) order += letter;
}

GridLayer* Play::MineLayer() const {
    const int layer = grid_.FindLayer("mine");
    return layer >= 0 ? grid_.layers.items[layer] : nullptr;
}

PlaySnapshot Play::Save() const {
    PlaySnapshot s;
    for (int i = 0; i < g_ballSet.balls.count; ++i) {
        const Ball& b = *g_ballSet.balls.items[i];
        s.balls.push_back({b.x, b.y, b.vx, b.vy, b.heading, b.speed, b.swirl, b.state});
    }
    if (const GridLayer* mines = MineLayer())
        s.mineCells.assign(mines->cells.items, mines->cells.items + mines->cells.count);
    for (int i = 0; i < grid_.generators.count; ++i)
        s.generators.push_back(*grid_.generators.items[i]);
    s.frame = frame;
    s.accumulator = magnet_.accumulator;
    s.markMs = magnet_.markMs;
    s.goals = goals;
    s.order = order;
    return s;
}

void Play::Restore(const PlaySnapshot& s) {
    PtrArray<Ball>& balls = g_ballSet.balls;
    // Spawned balls are at the end of the array, so trimming from the back to the snapshot's count
    // removes just those.
    while (balls.count > int(s.balls.size())) {
        Ball* spawned = balls.items[balls.count - 1];
        balls.Remove(spawned);
        delete spawned;
    }
    for (size_t i = 0; i < s.balls.size(); ++i) {
        Ball& b = *balls.items[i];
        const PlaySnapshot::BallState& k = s.balls[i];
        b.x = k.x, b.y = k.y, b.vx = k.vx, b.vy = k.vy;
        b.heading = k.heading, b.speed = k.speed, b.swirl = k.swirl, b.state = k.state;
    }
    if (GridLayer* mines = MineLayer()) std::copy(s.mineCells.begin(), s.mineCells.end(), mines->cells.items);
    // The mine list is derived from the cells, so it is rebuilt after they are copied back.
    grid_.RebuildMineList();
    for (size_t i = 0; i < s.generators.size(); ++i)
        *grid_.generators.items[i] = s.generators[i];
    frame = s.frame;
    magnet_.accumulator = s.accumulator;
    magnet_.markMs = s.markMs;
    goals = s.goals;
    order = s.order;
}

} // namespace levelbot
