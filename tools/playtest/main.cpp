// playtest: plays the game's levels with a family of simulated players on the real game model, headless:
// a practised middle player in each style of style.h, and in the standard style also a newcomer and a
// practised expert. It reports per level how often each solves it, how long it takes and why balls are
// lost, and for each style and for the styles' pooled attempts the rank correlation of level number and
// the middle player's failure rate. Not part of the package or the test suite: run it by hand after
// changing levels (README, "Measuring the levels").
//
//   playtest [--levels A-B] [--styles NAME,NAME...] [--sessions N] [--attempts M] [--threads T]
//            [--seed S] [--game FOLDER] [--maps FOLDER] [--markdown FILE] [--trace FILE] [--log]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tools/playtest/level_plan.h"
#include "tools/playtest/report.h"
#include "tools/playtest/session.h"
#include "tools/playtest/style.h"
#include "tools/playtest/world.h"

#ifndef PLAYTEST_GAME_DIR
#error "playtest needs PLAYTEST_GAME_DIR (the package's game folder)"
#endif
#ifndef PLAYTEST_MAPS_DIR
#error "playtest needs PLAYTEST_MAPS_DIR (the level maps)"
#endif

namespace {

using namespace playtest;

constexpr int kLevelCount = 50;
constexpr int kMaxThreads = 4;  // the machine is shared: never more
constexpr int kCellPixels = 24; // the grid's cells, for telling where a ball was lost

std::vector<int> AllStyles() {
    std::vector<int> styles;
    for (int s = 0; s < kStyleCount; ++s)
        styles.push_back(s);
    return styles;
}

// The styles named in list ("careful,hasty"), in the family's order; false for an unknown name.
bool ParseStyles(const std::string& list, std::vector<int>& styles) {
    styles.clear();
    for (int s = 0; s < kStyleCount; ++s) {
        const std::string name = kStyles[s].name;
        for (size_t at = list.find(name); at != std::string::npos; at = list.find(name, at + 1)) {
            const size_t end = at + name.size();
            if ((at == 0 || list[at - 1] == ',') && (end == list.size() || list[end] == ',')) {
                styles.push_back(s);
                break;
            }
        }
    }
    const size_t names = size_t(std::count(list.begin(), list.end(), ',')) + 1;
    return !styles.empty() && styles.size() == names;
}

struct Options {
    int first = 1, last = kLevelCount;
    std::vector<int> styles = AllStyles();
    int sessions = 8; // per level and player
    int attempts = 5; // measured attempts per session
    int threads = kMaxThreads;
    uint64_t seed = 1;
    std::string game = PLAYTEST_GAME_DIR;
    std::string maps = PLAYTEST_MAPS_DIR;
    std::string markdown;
    std::string trace; // the first style's middle player's first counted attempt of session 0, per level
    bool log = false;  // every attempt on stderr
};

bool ParseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--log") {
            o.log = true;
            continue;
        }
        if (!value) return false;
        ++i;
        if (arg == "--levels") {
            if (std::sscanf(value, "%d-%d", &o.first, &o.last) == 1) o.last = o.first;
        } else if (arg == "--styles") {
            if (!ParseStyles(value, o.styles)) return false;
        } else if (arg == "--sessions") {
            o.sessions = std::atoi(value);
        } else if (arg == "--attempts") {
            o.attempts = std::atoi(value);
        } else if (arg == "--threads") {
            o.threads = std::atoi(value);
        } else if (arg == "--seed") {
            o.seed = std::strtoull(value, nullptr, 10);
        } else if (arg == "--game") {
            o.game = value;
        } else if (arg == "--maps") {
            o.maps = value;
        } else if (arg == "--markdown") {
            o.markdown = value;
        } else if (arg == "--trace") {
            o.trace = value;
        } else {
            return false;
        }
    }
    o.threads = std::max(1, std::min(o.threads, kMaxThreads));
    return o.first >= 1 && o.last <= kLevelCount && o.first <= o.last && o.sessions > 0 && o.attempts > 0;
}

struct Job {
    int style, skill, session;
    std::vector<AttemptRecord> records;
};

// The skills played in a style: every one in the standard style, else the middle player only (the
// goals are the middle player's; the newcomer and the expert frame the standard's curve).
std::vector<int> SkillsOf(int style) {
    if (style == kStandard) return {kNewcomer, kMiddle, kExpert};
    return {kMiddle};
}

// Plays every session of every player on the level loaded into world, spread over the worker threads.
void PlayLevel(World& world, int threads, const Options& o, int level, std::FILE* trace,
               LevelResult& result) {
    // What each style sees of the level (the ways home keep its berth from hazards), and its players.
    std::vector<std::unique_ptr<LevelPlan>> plans(kStyleCount);
    Skill players[kStyleCount][kSkillCount];
    for (int style : o.styles) {
        plans[size_t(style)] =
            std::make_unique<LevelPlan>(world.Grid(0), world.Balls(0), kStyles[style].berth);
        for (int skill = 0; skill < kSkillCount; ++skill)
            players[style][skill] = Styled(kSkills[skill], kStyles[style]);
    }
    std::vector<std::unique_ptr<GameStep>> games;
    for (int w = 0; w < threads; ++w)
        games.push_back(std::make_unique<GameStep>(world.Grid(w), world.Balls(w), world.surfaces));
    // A first step on the main thread, so that everything the model sets up on first use is set up.
    games[0]->Step(false, 0, 0);
    games[0]->Restart();

    std::vector<Job> jobs;
    for (int style : o.styles)
        for (int skill : SkillsOf(style))
            for (int session = 0; session < o.sessions; ++session)
                jobs.push_back({style, skill, session, {}});
    std::atomic<size_t> next{0};
    auto work = [&](int w) {
        for (size_t j = next++; j < jobs.size(); j = next++) {
            const Job& job = jobs[j];
            const bool traced = job.style == o.styles.front() && job.skill == kMiddle && job.session == 0;
            jobs[j].records = PlaySession(
                *plans[size_t(job.style)], *games[size_t(w)], players[job.style][job.skill], o.attempts,
                SessionSeed(o.seed, level, job.style, job.skill, job.session), traced ? trace : nullptr);
        }
    };
    std::vector<std::thread> pool;
    for (int w = 0; w < threads; ++w)
        pool.emplace_back(work, w);
    for (std::thread& t : pool)
        t.join();
    games.clear();

    for (const Job& job : jobs)
        for (const AttemptRecord& r : job.records) {
            if (o.log)
                std::fprintf(stderr,
                             "level %02d %-8s %-8s session %d %s %s %5.1f s order %s lost %d steering %d at "
                             "cell %d,%d\n",
                             level, kStyles[job.style].name, kSkills[job.skill].name, job.session,
                             r.measured ? "counted " : "practice", r.solved ? "solved" : LossName(r.loss),
                             double(r.seconds), r.order.c_str(), r.lossColour, r.steered,
                             int(r.lossX) / kCellPixels, int(r.lossY) / kCellPixels);
            if (r.measured) result.measured[job.style][job.skill].push_back(r);
        }
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!ParseOptions(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: playtest [--levels A-B] [--styles NAME,NAME...] [--sessions N] [--attempts M] "
                     "[--threads T<=4] [--seed S] [--game FOLDER] [--maps FOLDER] [--markdown FILE] "
                     "[--trace FILE] [--log]\nstyles:");
        for (const Style& style : kStyles)
            std::fprintf(stderr, " %s", style.name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    const std::vector<std::string> names = ReadLevelNames(o.maps, kLevelCount);
    std::vector<LevelResult> results;
    std::FILE* trace = o.trace.empty() ? nullptr : std::fopen(o.trace.c_str(), "w");
    if (!o.trace.empty() && !trace) {
        std::fprintf(stderr, "playtest: cannot write %s\n", o.trace.c_str());
        return 1;
    }
    {
        World world;
        std::string error;
        if (!world.Start(o.game, o.threads, error)) {
            std::fprintf(stderr, "playtest: %s\n", error.c_str());
            return 1;
        }
        for (int level = o.first; level <= o.last; ++level) {
            const auto start = std::chrono::steady_clock::now();
            if (!world.LoadLevel(level, error)) {
                std::fprintf(stderr, "playtest: %s\n", error.c_str());
                return 1;
            }
            LevelResult result;
            result.level = level;
            result.name = names[size_t(level)];
            if (trace) std::fprintf(trace, "level %d\n", level);
            PlayLevel(world, o.threads, o, level, trace, result);
            results.push_back(result);
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::fprintf(stderr, "playtest: level %d played in %.1f s\n", level, seconds);
        }
    }
    if (trace) std::fclose(trace);
    WriteReport(stdout, results, o.styles, false, o.seed);
    if (!o.markdown.empty()) {
        std::FILE* out = std::fopen(o.markdown.c_str(), "w");
        if (!out) {
            std::fprintf(stderr, "playtest: cannot write %s\n", o.markdown.c_str());
            return 1;
        }
        WriteReport(out, results, o.styles, true, o.seed);
        std::fclose(out);
    }
    return 0;
}
