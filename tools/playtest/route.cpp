/*
 * Builds a cost-to-goal field over the Terrain grid with a Dijkstra search run outward from the
 * goal cell. For each cell it keeps the weighted cost, the plain length of the way and the next
 * cell toward the goal. LengthFrom and AimFrom snap a field point to a nearby reached cell with
 * NodeNear and read these arrays. AimFrom also walks next_ ahead to choose a spot to head for and
 * a speed cap.
 */
#include "tools/playtest/route.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <queue>

namespace playtest {

namespace {

// Marks cells the search never reached, in both cost_ and length_.
constexpr float kNoWay = 1e30f;
// A ball's centre passes no closer than this to a hazard's reach (pixels).
constexpr float kHazardHard = 4.0f;
// How far along the way the spot to head for lies, and how far ahead a player looks for narrows and
// bends (pixels).
constexpr float kAimAhead = 30.0f;
constexpr float kLookAhead = 90.0f;

} // namespace

// A goal outside the field is clamped onto its edge; the goal cell itself is never tested against
// walls or hazards.
Route::Route(const levelbot::Terrain& terrain, int goalX, int goalY, float berth)
    : terrain_(terrain), berth_(berth) {
    const size_t count = size_t(terrain.columns) * size_t(terrain.rows);
    cost_.assign(count, kNoWay);
    length_.assign(count, kNoWay);
    next_.assign(count, -1);
    const int goal = terrain.Index(std::clamp(goalX / levelbot::kStep, 0, terrain.columns - 1),
                                   std::clamp(goalY / levelbot::kStep, 0, terrain.rows - 1));
    using Item = std::pair<float, int>;
    // Min-heap on cost. A cell may be pushed several times, and dearer entries left behind are
    // skipped when popped, so no cell is expanded from an outdated cost.
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    cost_[size_t(goal)] = length_[size_t(goal)] = 0.0f;
    open.push({0.0f, goal});
    while (!open.empty()) {
        const auto [c, node] = open.top();
        open.pop();
        if (c > cost_[size_t(node)]) continue;
        const int i = node % terrain.columns, j = node / terrain.columns;
        for (int dj = -1; dj <= 1; ++dj)
            for (int di = -1; di <= 1; ++di) {
                const int ni = i + di, nj = j + dj;
                if ((di == 0 && dj == 0) || ni < 0 || nj < 0 || ni >= terrain.columns || nj >= terrain.rows)
                    continue;
                const int m = terrain.Index(ni, nj);
                // Cells too close to a wall, or within kHazardHard of a hazard's reach, are
                // impassable and keep kNoWay.
                if (terrain.wall[size_t(m)] < levelbot::kWallHard || terrain.hazard[size_t(m)] < kHazardHard)
                    continue;
                // Diagonal steps span about 1.414 cell widths, so length_ measures true distance
                // along the way while cost_ adds Weight on top.
                const float step = (di != 0 && dj != 0 ? 1.41421356f : 1.0f) * float(levelbot::kStep);
                const float nc = c + step * Weight(m);
                if (nc >= cost_[size_t(m)]) continue;
                cost_[size_t(m)] = nc;
                length_[size_t(m)] = length_[size_t(node)] + step;
                // next_ points one step toward the goal, and AimFrom follows it; -1 marks the goal
                // and unreached cells.
                next_[size_t(m)] = node;
                open.push({nc, m});
            }
    }
}

// The cost multiplier for stepping onto a cell: 1 in open ground, plus charges for wall distance
// under 18 and hazard distance under berth_, plus the terrain's penalty. E.g. wall 12, hazard 10,
// berth 16 and no penalty give 1 + 1.8 + 2.4 = 5.2.
float Route::Weight(int node) const {
    const float wall = terrain_.wall[size_t(node)], hazard = terrain_.hazard[size_t(node)];
    return 1.0f + 0.3f * std::max(0.0f, 18.0f - wall) + 0.4f * std::max(0.0f, berth_ - hazard) +
           terrain_.penalty[size_t(node)];
}

// Searches square rings of growing radius around the point's cell and returns the closest reached
// cell on the first ring that has one, or -1 within radius. The first ring wins even where a cell
// on the next ring would lie closer.
int Route::NodeNear(float x, float y, int radius) const {
    const int ci = int(x) / levelbot::kStep, cj = int(y) / levelbot::kStep;
    for (int r = 0; r <= radius; ++r) {
        int best = -1;
        float bestDistance = kNoWay;
        for (int j = cj - r; j <= cj + r; ++j)
            for (int i = ci - r; i <= ci + r; ++i) {
                if (i < 0 || j < 0 || i >= terrain_.columns || j >= terrain_.rows) continue;
                if (std::max(std::abs(i - ci), std::abs(j - cj)) != r) continue; // the ring only
                const int m = terrain_.Index(i, j);
                if (cost_[size_t(m)] >= kNoWay) continue;
                const float d = std::hypot(terrain_.X(m) - x, terrain_.Y(m) - y);
                if (d < bestDistance) bestDistance = d, best = m;
            }
        if (best >= 0) return best;
    }
    return -1;
}

// Adds the straight gap from the point to its cell to the length of the way from that cell.
float Route::LengthFrom(float x, float y) const {
    const int node = NodeNear(x, y, 20);
    return node >= 0 ? length_[size_t(node)] + std::hypot(terrain_.X(node) - x, terrain_.Y(node) - y)
                     : kNoWay;
}

Aim Route::AimFrom(float x, float y) const {
    Aim aim;
    const int node = NodeNear(x, y, 20);
    if (node < 0) return aim;
    aim.found = true;
    aim.remaining = length_[size_t(node)] + std::hypot(terrain_.X(node) - x, terrain_.Y(node) - y);
    aim.cap = 4.0f;
    // Walk the way ahead: the spot kAimAhead along, the tightest room within kLookAhead, and how much
    // the way turns between its first stretch and anything further on.
    int at = node, target = node;
    // straightest is the least cosine between the first 10 pixels of the way and any later step: 1
    // for a straight way, 0 for a right-angle turn, negative for a turn back.
    float travelled = 0.0f, firstX = 0.0f, firstY = 0.0f, straightest = 1.0f;
    while (next_[size_t(at)] >= 0 && travelled < kLookAhead) {
        const float wall = terrain_.wall[size_t(at)] - levelbot::kWallHard;
        const float hazard = terrain_.hazard[size_t(at)];
        // Narrow places and hazards near the way ask for a slower ball the closer they are.
        const float nearness = 1.0f - 0.5f * travelled / kLookAhead;
        // nearness falls from 1 to 0.5 over the look ahead, so far limits bind less. E.g. 5 pixels
        // of wall room beyond kWallHard allow 2.0 right at the ball but 4.0 at 90 pixels along.
        aim.cap = std::min({aim.cap, (1.4f + 0.12f * wall) / nearness, (0.9f + 0.09f * hazard) / nearness});
        const int n = next_[size_t(at)];
        const float sx = terrain_.X(n) - terrain_.X(at), sy = terrain_.Y(n) - terrain_.Y(at);
        const float step = std::hypot(sx, sy);
        if (travelled < 10.0f) {
            firstX += sx, firstY += sy;
        } else if (float first = std::hypot(firstX, firstY); first > 0.0f) {
            straightest = std::min(straightest, (sx * firstX + sy * firstY) / (step * first));
        }
        travelled += step;
        at = n;
        // target ends as the last cell within kAimAhead along the way.
        if (travelled <= kAimAhead) target = n;
    }
    // A straight way allows 4.3, above the starting cap of 4, so it leaves the cap as it is; a
    // right-angle bend caps the speed at 1.3.
    aim.cap = std::min(aim.cap, 1.3f + 3.0f * std::max(0.0f, straightest));
    aim.x = terrain_.X(target);
    aim.y = terrain_.Y(target);
    // When the spot to head for is the goal, the ball must arrive slowly. This also holds when the
    // point snaps to the goal cell itself, where the walk never runs.
    if (next_[size_t(target)] < 0) aim.cap = std::min(aim.cap, 1.5f); // the goal itself
    return aim;
}

} // namespace playtest
