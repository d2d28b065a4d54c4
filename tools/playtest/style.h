// How a person plays, beside how well: the family of styles the levels are measured with. A style
// shifts a skill (skill.h) along four lines on which people differ, each kept within the human limits:
//   - berth: how much room a ball's way keeps from holes and mines, and how little room left to a
//     waiting ball starts to worry the player;
//   - look-ahead: how far ahead, and how often, the player checks where the waiting balls drift;
//   - patience: the speed chosen (cruising, through narrows and bends, how late to brake) and how early
//     the clock makes the player hurry;
//   - pointer precision: the hand's tremor and the spread that grows with the pointer's speed, its top
//     speed and its lag.
// "standard" is the skill as it stands (the player the levels were first tuned with); the others are
// the people below, who plausibly play the same game with a mouse.
#pragma once

#include "tools/playtest/skill.h"

namespace playtest {

struct Style {
    const char* name;
    float berth;          // room kept from a hole's or mine's reach (pixels)
    float worry;          // room left to a waiting ball that worries (pixels)
    float lookAheadScale; // times the skill's look ahead
    float attentionScale; // times the skill's chance of checking the waiting balls at a correction
    float pace;           // times the speeds the skill chooses and the braking it counts on
    float clockMargin;    // hurries when the time left is below this many times what the rest needs
    float noiseScale;     // times the pointer's tremor and speed-bound spread
    float topSpeedScale;  // times the pointer's top speed
    float lagScale;       // times the pointer's lag behind the hand's aim
};

enum StyleIndex { kStandard, kCareful, kHasty, kFocused, kUnsteady, kStyleCount };

inline constexpr Style kStyles[kStyleCount] = {
    // The skills as they stand.
    {"standard", 24, 8, 1.0f, 1.0f, 1.0f, 1.25f, 1.0f, 1.0f, 1.0f},
    // Patient and careful: gives holes and mines a wide berth, watches every waiting ball a long way
    // ahead, goes slowly and brakes early, and hurries only when the clock says it must; slow, deliberate
    // pointer moves land precisely.
    {"careful", 36, 12, 1.5f, 1.4f, 0.8f, 1.0f, 0.85f, 0.85f, 1.0f},
    // Impatient: shaves past hazards, glances at the waiting balls seldom and briefly, goes fast, trusts
    // narrows and bends to take more speed, and feels the clock early; quick flicks of the pointer
    // land less precisely.
    {"hasty", 14, 5, 0.7f, 0.7f, 1.25f, 2.0f, 1.2f, 1.2f, 1.0f},
    // Tunnel vision: all eyes on the ball being steered, which keeps a little more room from hazards
    // and gets a precise hand, while the waiting balls are checked rarely and only a moment ahead.
    {"focused", 28, 8, 0.6f, 0.35f, 1.0f, 1.25f, 0.8f, 1.0f, 1.0f},
    // An unsteady hand (a worn mouse, a trackpad, a high pointer speed): the pointer trembles and
    // spreads at the top of the human range and trails the hand, and the player goes a little slower
    // for it; judgement as standard.
    {"unsteady", 24, 8, 1.0f, 1.0f, 0.9f, 1.25f, 1.35f, 1.0f, 1.2f},
};

// skill played in style, every limit kept within kHumanLimits; the name stays the skill's.
Skill Styled(const Skill& skill, const Style& style);

} // namespace playtest
