/*
 * Turns the per-level attempt records into the report. Attempts gathers a column's records (one
 * style at one skill, or the middle players of all styles played, pooled), and Measure reduces
 * them to counts, a mean solve time and loss tallies. WriteTable lays those figures out per level
 * as markdown or plain columns. WriteGoals checks the difficulty curve for one middle column.
 * WriteReport chooses the columns and writes the three tables and the per-player totals, then,
 * with at least 20 levels, the goals.
 */
#include "tools/playtest/report.h"

#include <algorithm>
#include <cmath>

#include "tools/playtest/statistics.h"

namespace playtest {

namespace {

// Resamplings behind the bootstrap interval of the rank correlation.
constexpr int kBootstrapRounds = 2000;
// The goals: the rank correlation, the fewest solves of any level, the most of a later level.
constexpr double kGoalRho = 0.85;
constexpr double kLeastSolved = 0.2;
constexpr double kMostSolvedLate = 0.9;
// Level numbers from this one on count as later levels for the too-easy check.
constexpr int kLateFrom = 26;

// Counts for one column's attempts on one level, or on all levels; losses is indexed by Loss kind.
struct Figures {
    int attempts = 0, solved = 0;
    double solveSeconds = 0.0; // mean over solved attempts
    int losses[kLossKinds] = {};
    // Gives 0 for a column with no attempts (a style and skill not played) rather than dividing by
    // zero.
    double Rate() const { return attempts ? double(solved) / double(attempts) : 0.0; }
};

// solveSeconds first sums the solved attempts' seconds and is divided only when at least one was
// solved, so it stays 0 when none was; e.g. solves in 10 s and 14 s give 12.
Figures Measure(const std::vector<AttemptRecord>& attempts) {
    Figures f;
    for (const AttemptRecord& a : attempts) {
        ++f.attempts;
        if (a.solved) {
            ++f.solved;
            f.solveSeconds += a.seconds;
        } else {
            // a.loss indexes the tally directly, so it must lie in [0, kLossKinds).
            ++f.losses[a.loss];
        }
    }
    if (f.solved) f.solveSeconds /= f.solved;
    return f;
}

// One column of the report: a style's player of one skill, or the middle players of every style
// played, pooled.
struct Column {
    std::string name;
    int style = -1; // -1: the pool
    int skill = kMiddle;
};

// Returns a copy: for a style column, its records at the column's skill; for the pool, the
// middle-skill records of each style in styles joined end to end, so a style with more attempts
// weighs more.
std::vector<AttemptRecord> Attempts(const LevelResult& r, const Column& c, const std::vector<int>& styles) {
    if (c.style >= 0) return r.measured[c.style][c.skill];
    std::vector<AttemptRecord> pooled;
    for (int s : styles)
        pooled.insert(pooled.end(), r.measured[s][kMiddle].begin(), r.measured[s][kMiddle].end());
    return pooled;
}

// "collision 12, hole 3" for the causes of loss, most frequent first.
std::string Causes(const Figures& f) {
    // Pairs of (count, kind), so a reverse sort puts the largest counts first, with ties going to
    // the higher kind; e.g. counts 3 and 12 come out 12 first. Kinds with no losses are left out,
    // and "-" stands for no losses at all.
    std::vector<std::pair<int, int>> causes;
    for (int k = kLossNone + 1; k < kLossKinds; ++k)
        if (f.losses[k]) causes.push_back({f.losses[k], k});
    std::sort(causes.rbegin(), causes.rend());
    std::string text;
    for (const auto& [count, kind] : causes)
        text += (text.empty() ? "" : ", ") + std::string(LossName(Loss(kind))) + " " + std::to_string(count);
    return text.empty() ? "-" : text;
}

std::string Rate(const Figures& f) {
    char text[32];
    // A whole percent, three wide: a rate of 0.456 prints " 46%".
    std::snprintf(text, sizeof text, "%3.0f%%", 100.0 * f.Rate());
    return text;
}

std::string Seconds(const Figures& f) {
    char text[32];
    // Right-aligned in five places; "-" when nothing was solved, since the mean would read 0.
    if (f.solved)
        std::snprintf(text, sizeof text, "%5.1f", f.solveSeconds);
    else
        std::snprintf(text, sizeof text, "%5s", "-");
    return text;
}

// One table: a row per level, a cell per column as cell(figures) gives it. Numbers line up in columns
// under a head; text (too wide for columns) follows its column's name in the plain form.
template <typename Cell>
void WriteTable(std::FILE* out, const char* title, const std::vector<LevelResult>& results,
                const std::vector<Column>& columns, const std::vector<int>& styles, bool markdown, Cell cell,
                bool numbers = true) {
    // Markdown gets a head row of level, name and the column names, then an alignment row that
    // right-aligns number columns.
    if (markdown) {
        std::fprintf(out, "\n**%s**\n\n| level | name |", title);
        for (const Column& c : columns)
            std::fprintf(out, " %s |", c.name.c_str());
        std::fprintf(out, "\n|---:|---|");
        for (size_t i = 0; i < columns.size(); ++i)
            std::fprintf(out, numbers ? "---:|" : "---|");
        std::fprintf(out, "\n");
    } else {
        std::fprintf(out, "\n%s\n", title);
        // Plain text gets a head only for numbers; text tables name the column in each cell
        // instead.
        if (numbers) {
            std::fprintf(out, "%-3s %-22s", "lvl", "name");
            for (const Column& c : columns)
                std::fprintf(out, " %9.9s", c.name.c_str());
            std::fprintf(out, "\n");
        }
    }
    for (const LevelResult& r : results) {
        // Plain rows cut the level name to 22 characters, as the head cuts column names to 9, so
        // the numbers stay in line.
        std::fprintf(out, markdown ? "| %d | %s |" : "%3d %-22.22s", r.level, r.name.c_str());
        for (const Column& c : columns) {
            // Each cell gathers and measures its column's attempts for this level afresh.
            const std::string text = cell(Measure(Attempts(r, c, styles)));
            if (markdown)
                std::fprintf(out, " %s |", text.c_str());
            else if (numbers)
                std::fprintf(out, " %9s", text.c_str());
            else
                std::fprintf(out, "  %s: %s;", c.name.c_str(), text.c_str());
        }
        std::fprintf(out, "\n");
    }
}

// The mean of the levels' mean solve times (levels nobody solved left out) of levels [from, to).
double MeanSolveSeconds(const std::vector<LevelResult>& results, size_t from, size_t to, const Column& c,
                        const std::vector<int>& styles) {
    double sum = 0.0;
    int n = 0;
    // A range past the end is cut to the results there are; e.g. levels solved in a mean of 12 s
    // and 18 s, with one level unsolved, give 15. Returns 0 when no level in the range was solved.
    for (size_t i = from; i < to && i < results.size(); ++i) {
        const Figures f = Measure(Attempts(results[i], c, styles));
        if (f.solved) sum += f.solveSeconds, ++n;
    }
    return n ? sum / n : 0.0;
}

// The goals of one middle player (a style's or the pool's): the rank correlation, how seldom any level
// is solved and how often a later one, and the solve times of the first and last ten levels.
void WriteGoals(std::FILE* out, const std::vector<LevelResult>& results, const Column& c,
                const std::vector<int>& styles, uint64_t seed) {
    // levels and failures feed the rank correlation of level number with failure rate; failed
    // keeps each attempt's outcome per level for the bootstrap to resample.
    std::vector<double> levels, failures;
    std::vector<std::vector<bool>> failed;
    std::string rare, easyLate;
    for (const LevelResult& r : results) {
        const std::vector<AttemptRecord> attempts = Attempts(r, c, styles);
        const double rate = Measure(attempts).Rate();
        levels.push_back(r.level);
        failures.push_back(1.0 - rate);
        std::vector<bool> fails;
        for (const AttemptRecord& a : attempts)
            fails.push_back(!a.solved);
        failed.push_back(fails);
        // Each offending level number is appended with a leading space, so a non-empty list reads
        // like " 3 17" after "NO, levels".
        if (rate < kLeastSolved) (rare += ' ') += std::to_string(r.level);
        if (r.level >= kLateFrom && rate >= kMostSolvedLate) (easyLate += ' ') += std::to_string(r.level);
    }
    const double rho = Spearman(levels, failures);
    const Interval interval = BootstrapSpearman(failed, kBootstrapRounds, seed);
    // The first and last ten levels by position in results; n must be at least 10, which the
    // 20-level minimum in WriteReport ensures.
    const size_t n = results.size();
    const double first = MeanSolveSeconds(results, 0, 10, c, styles);
    const double last = MeanSolveSeconds(results, n - 10, n, c, styles);
    // One line per column: each goal is followed by its verdict, and the levels that miss a goal
    // are listed.
    std::fprintf(out,
                 "- %s: rho %.3f (95%% bootstrap %.3f to %.3f) %s; every level solved in >= 2 of 10: %s; "
                 "no level of %d-%d solved in >= 90%%: %s; mean solve time, levels 1-10 %.1f s, last ten "
                 "%.1f s%s\n",
                 c.name.c_str(), rho, interval.low, interval.high, rho >= kGoalRho ? "met" : "BELOW 0.85",
                 rare.empty() ? "yes" : ("NO, levels" + rare).c_str(), kLateFrom, results.back().level,
                 easyLate.empty() ? "yes" : ("NO, levels" + easyLate).c_str(), first, last,
                 first < 20.0 && last > 40.0 ? " (under 20, over 40: met)" : " (goal: under 20, over 40)");
}

} // namespace

void WriteReport(std::FILE* out, const std::vector<LevelResult>& results, const std::vector<int>& styles,
                 bool markdown, uint64_t seed) {
    // A column for each style played, plus the pool only when there is more than one style to
    // pool.
    std::vector<Column> middles;
    for (int s : styles)
        middles.push_back({kStyles[s].name, s, kMiddle});
    if (styles.size() > 1) middles.push_back({"pooled", -1, kMiddle});
    std::vector<Column> rates = middles;
    // The newcomer and expert columns come only from the standard style, so they appear only when
    // it was played.
    const bool standard = std::find(styles.begin(), styles.end(), int(kStandard)) != styles.end();
    if (standard) {
        rates.push_back({"newcomer", kStandard, kNewcomer});
        rates.push_back({"expert", kStandard, kExpert});
    }
    WriteTable(out, "Middle players' success rates (newcomer and expert: standard style)", results, rates,
               styles, markdown, Rate);
    WriteTable(out, "Middle players' mean solve time (s)", results, middles, styles, markdown, Seconds);
    // Causes are text, so in plain form this table prints name: text pairs rather than aligned
    // columns.
    WriteTable(out, "Causes of loss", results, middles, styles, markdown, Causes, false);

    std::fprintf(out, "\n");
    // Totals over all levels for every column of the rates table, the pool included.
    for (const Column& c : rates) {
        std::vector<AttemptRecord> all;
        for (const LevelResult& r : results) {
            const std::vector<AttemptRecord> attempts = Attempts(r, c, styles);
            all.insert(all.end(), attempts.begin(), attempts.end());
        }
        const Figures f = Measure(all);
        std::fprintf(out, "- %s%s: %d of %d attempts solved (%.0f%%); losses: %s\n", c.name.c_str(),
                     c.skill == kMiddle ? " middle" : "", f.solved, f.attempts, 100.0 * f.Rate(),
                     Causes(f).c_str());
    }
    // The goals look at the first and last ten levels, so runs of fewer than 20 levels stop after
    // the totals.
    if (results.size() < 20) return;
    std::fprintf(out, "\nGoals (middle players; rho: level number against failure rate)\n");
    for (const Column& c : middles)
        WriteGoals(out, results, c, styles, seed);
    if (standard) {
        std::string hardEnd;
        // Lists each of the last ten levels where the standard expert solved fewer than a fifth of
        // its attempts.
        for (size_t i = results.size() - 10; i < results.size(); ++i)
            if (Measure(results[i].measured[kStandard][kExpert]).Rate() < 0.2)
                (hardEnd += ' ') += std::to_string(results[i].level);
        std::fprintf(out, "- standard expert solves each of the last ten levels in >= 1 of 5 attempts: %s\n",
                     hardEnd.empty() ? "yes" : ("NO, not levels" + hardEnd).c_str());
    }
}

} // namespace playtest
