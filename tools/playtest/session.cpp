/*
 * Plays one player's attempts against the game. PlaySession runs the practice attempts and then
 * the measured ones from a single random stream. Each attempt goes through PlayAttempt, which
 * restarts the game, creates a fresh Player and steps frame by frame until the level is solved,
 * lost or out of time. Practice learns from each record, so later attempts play with what earlier
 * ones taught. SessionSeed gives each level, style, skill and session its own seed.
 */
#include "tools/playtest/session.h"

#include <random>

#include "tessary/model/ball_set.h"
#include "tools/playtest/player.h"

namespace playtest {

namespace {

// One line per frame: frame number, button, pointer, then the colour, state and position of each
// ball. It is written before the step, so it pairs what the player saw with the input it gives.
void TraceFrame(std::FILE* trace, const GameStep& game, const Input& input) {
    std::fprintf(trace, "%d %d %d %d", game.frame, int(input.held), input.x, input.y);
    const PtrArray<Ball>& balls = game.Balls().balls;
    for (int i = 0; i < balls.count; ++i)
        std::fprintf(trace, " %d %d %.1f %.1f", balls.items[i]->colour, balls.items[i]->state,
                     double(balls.items[i]->x), double(balls.items[i]->y));
    std::fprintf(trace, "\n");
}

AttemptRecord PlayAttempt(const LevelPlan& plan, GameStep& game, const Skill& skill, const Practice& practice,
                          std::mt19937_64& rng, std::FILE* trace) {
    game.Restart();
    Player player(plan, skill, practice, rng);
    while (!game.Solved() && game.loss == kLossNone && !game.OutOfTime()) {
        const Input input = player.Frame(game);
        if (trace) TraceFrame(trace, game, input);
        game.Step(input.held, input.x, input.y);
    }
    AttemptRecord record;
    record.solved = game.Solved();
    record.seconds = float(game.frame) / float(kFrameRate);
    // An attempt that was neither solved nor lost in another way ran out of time.
    record.loss = record.solved ? kLossNone : game.loss != kLossNone ? game.loss : kLossTime;
    record.lossColour = game.lossColour;
    record.lossX = game.lossX;
    record.lossY = game.lossY;
    record.steered = player.Steered();
    record.order = player.Order();
    record.plan = player.Plan();
    return record;
}

} // namespace

uint64_t SessionSeed(uint64_t base, int level, int style, int skill, int session) {
    // splitmix64's finaliser over each part in turn.
    auto mix = [](uint64_t z) {
        z += 0x9E3779B97F4A7C15ull;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    };
    // One number per style and skill pair, distinct while skill stays below kSkillCount.
    const uint64_t player = uint64_t(skill) + uint64_t(kSkillCount) * uint64_t(style);
    // Each part is mixed into the result of the parts before it, so order matters, and
    // neighbouring sessions or levels get seeds that differ throughout rather than by one.
    return mix(mix(mix(mix(base) ^ uint64_t(level)) ^ player) ^ uint64_t(session));
}

std::vector<AttemptRecord> PlaySession(const LevelPlan& plan, GameStep& game, const Skill& skill,
                                       int measured, uint64_t seed, std::FILE* trace) {
    // One generator for the whole session: each attempt draws on from where the last left off, so
    // attempts differ.
    std::mt19937_64 rng(seed);
    Practice practice(plan);
    std::vector<AttemptRecord> records;
    for (int attempt = 0; attempt < skill.practice + measured; ++attempt) {
        AttemptRecord record =
            PlayAttempt(plan, game, skill, practice, rng, attempt == skill.practice ? trace : nullptr);
        record.measured = attempt >= skill.practice;
        // Practice learns from measured attempts too, and the records returned include the
        // practice attempts, told apart by measured.
        practice.Learn(record);
        records.push_back(record);
    }
    return records;
}

} // namespace playtest
