#pragma once

#include <optional>

#include "ops/sound_levels.h"

namespace zun {

// A stretch of the sound, in seconds from its start.
struct TimeStretch {
  double start = 0;
  double length = 0;
  double End() const { return start + length; }
  bool operator==(const TimeStretch&) const = default;
};

// How the search for a noise-only stretch went.
struct NoiseSearch {
  enum class Outcome {
    Found,
    TooShort,  // less sound than the shortest stretch, once the edges are left out
    Silent,    // nothing but digital silence: no noise to take a profile of
    Unsteady,  // sound everywhere, but no stretch that holds still long enough
  };
  Outcome outcome = Outcome::Unsteady;
  TimeStretch stretch;  // when found
  double levelDb = 0;   // its mean short-time level, dB full scale
  double spreadDb = 0;  // how much that level varies inside it (standard deviation)
};

// The rule for proposing a noise sample.
struct NoiseSearchRule {
  double frameSeconds = 0.02;    // short-time level frames
  double shortest = 0.5;         // seconds
  double longest = 2.0;          // seconds
  double edgeSeconds = 0.05;     // left out at both ends: clicks, codec start-up
  double steadySpreadDb = 3.0;   // most a steady stretch's frame levels may vary
  double spreadWeight = 1.0;     // dB of level one dB of variation costs
  double growToleranceDb = 3.0;  // how far above its level a stretch may grow
};

// Finds the stretch where the sound is steady and quietest: the short-time
// level in small frames, then the shortest window with the lowest level plus
// variation, grown towards the longest length while it stays as quiet and as
// steady. Frames that digital silence touches are never part of it.
NoiseSearch FindNoise(const SoundLevels& levels, const NoiseSearchRule& rule = {});

}  // namespace zun
