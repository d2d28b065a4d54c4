/*
 * Builds a level's plan by copying the grid's terrain and screen origin, then giving each coloured
 * ball that has a goal a way home and that way's starting length.
 */
#include "tools/playtest/level_plan.h"

#include "tessary/model/ball_set.h"

namespace playtest {

LevelPlan::LevelPlan(const TileGrid& grid, const BallSet& balls, float berth)
    : terrain(grid), originX(grid.originX), originY(grid.originY) {
    for (int i = 0; i < balls.balls.count; ++i) {
        const Ball& ball = *balls.balls.items[i];
        // Grey balls and balls without a goal are skipped, so their slots stay null; a second ball
        // of one colour replaces the first one's route.
        if (ball.colour >= kColours || ball.goalX < 0) continue;
        routes[ball.colour] = std::make_unique<Route>(terrain, ball.goalX, ball.goalY, berth);
        startLength[ball.colour] = routes[ball.colour]->LengthFrom(ball.x, ball.y);
    }
}

} // namespace playtest
