// The tool's output: tables per level (each style's middle player: success rate, mean solve time and
// causes of loss; the pooled attempts of all the styles played; the standard newcomer and expert), the
// causes of loss per player, and for each style and for the pool the rank correlation of level number
// with the middle player's failure rate and the curve's goals, each passed or not.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "tools/playtest/practice.h"
#include "tools/playtest/skill.h"
#include "tools/playtest/style.h"

namespace playtest {

struct LevelResult {
    int level = 0;
    std::string name;
    // The counted attempts of every session, by style and skill (empty where not played).
    std::vector<AttemptRecord> measured[kStyleCount][kSkillCount];
};

// Writes the tables and the summary for the styles played to out; markdown tables when markdown is
// set, else plain columns. seed drives the bootstrap.
void WriteReport(std::FILE* out, const std::vector<LevelResult>& results, const std::vector<int>& styles,
                 bool markdown, uint64_t seed);

} // namespace playtest
