#include "tools/playtest/style.h"

#include <algorithm>

namespace playtest {

namespace {

// A player checks the waiting balls at most this often: some corrections go to the steered ball alone.
constexpr float kMostAttention = 0.95f;
// The largest share of the magnet's braking any player counts on.
constexpr float kMostBraking = 0.9f;

} // namespace

Skill Styled(const Skill& skill, const Style& style) {
    const HumanLimits& human = kHumanLimits;
    Skill s = skill;
    s.worry = style.worry;
    s.lookAheadMs = skill.lookAheadMs * style.lookAheadScale;
    s.attention = std::min(kMostAttention, skill.attention * style.attentionScale);
    s.cruise = skill.cruise * style.pace;
    s.capTrust = skill.capTrust * style.pace;
    s.brakingShare = std::min(kMostBraking, skill.brakingShare * style.pace);
    s.clockMargin = style.clockMargin;
    s.tremor = std::clamp(skill.tremor * style.noiseScale, human.tremorMin, human.tremorMax);
    s.noisePerSpeed =
        std::clamp(skill.noisePerSpeed * style.noiseScale, human.noisePerSpeedMin, human.noisePerSpeedMax);
    s.topSpeed = std::clamp(skill.topSpeed * style.topSpeedScale, human.topSpeedMin, human.topSpeedMax);
    s.lagMs = std::clamp(skill.lagMs * style.lagScale, human.lagMinMs, human.lagMaxMs);
    return s;
}

} // namespace playtest
