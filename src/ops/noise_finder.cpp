/*
 * Finds a steady, quiet stretch of sound to use as a noise sample. FindNoise groups SoundLevels
 * bins into frames, turns each frame's mean square into decibels and marks frames that digital
 * silence touches. WindowStats builds prefix sums over those frames, so every window of the
 * shortest length is scored in constant time. The best window is then grown a frame at a time and
 * returned in seconds, with its level and spread. Early returns report sound that is too short,
 * silent or unsteady.
 */
#include "ops/noise_finder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace zun {

namespace {

// Keeps a quotient that lands a hair off a whole number from being pushed to the next frame by
// ceil or floor.
constexpr double kRoundingSlack = 1e-9;

// Prefix sums over frame levels, so that any window's mean and spread cost
// the same whatever its length.
class WindowStats {
 public:
  // Entry i sums frames [0, i), so window [from, to) is sums[to] minus sums[from]. Frames outside
  // [first, last) stay at 0 dB and not silent, but no window reaches them.
  WindowStats(const std::vector<double>& db, const std::vector<bool>& silent)
      : sum_(db.size() + 1, 0.0), squares_(db.size() + 1, 0.0), silent_(db.size() + 1, 0) {
    for (std::size_t i = 0; i < db.size(); ++i) {
      sum_[i + 1] = sum_[i] + db[i];
      squares_[i + 1] = squares_[i] + db[i] * db[i];
      silent_[i + 1] = silent_[i] + (silent[i] ? 1 : 0);
    }
  }
  bool HasSilence(std::size_t from, std::size_t to) const { return silent_[to] > silent_[from]; }
  double Mean(std::size_t from, std::size_t to) const {
    return (sum_[to] - sum_[from]) / static_cast<double>(to - from);
  }
  double Spread(std::size_t from, std::size_t to) const {
    const double mean = Mean(from, to);
    const double meanSquare = (squares_[to] - squares_[from]) / static_cast<double>(to - from);
    // The variance is the mean square less the squared mean. It is clamped at zero because
    // rounding can leave it slightly negative.
    return std::sqrt(std::max(0.0, meanSquare - mean * mean));
  }

 private:
  std::vector<double> sum_;
  std::vector<double> squares_;
  std::vector<int> silent_;
};

}  // namespace

NoiseSearch FindNoise(const SoundLevels& levels, const NoiseSearchRule& rule) {
  NoiseSearch result;
  const double binSeconds = levels.BinSeconds();
  // For example, 0.02 s frames over 0.01 s bins give 2 bins a frame. It is at least 1, and the
  // frame length then follows from whole bins rather than from the rule.
  const auto binsPerFrame =
      static_cast<std::size_t>(std::max(1L, std::lround(rule.frameSeconds / binSeconds)));
  const double frameSeconds = static_cast<double>(binsPerFrame) * binSeconds;
  // Whole frames only: a short last bin would read as a sudden drop in level.
  const std::size_t wholeBins = static_cast<std::size_t>(levels.samples / levels.binSamples);
  const std::size_t frames = std::min(wholeBins, levels.bins.size()) / binsPerFrame;

  // With 0.05 s edges and 0.02 s frames, first = ceil(2.5) = 3, so frames 0 to 2 are left out.
  const auto first =
      static_cast<std::size_t>(std::ceil(rule.edgeSeconds / frameSeconds - kRoundingSlack));
  const double usableEnd = levels.Seconds() - rule.edgeSeconds;
  // `last` is one past the final usable frame, and it is capped by the count of whole frames.
  const auto last =
      std::min(frames, static_cast<std::size_t>(
                           std::max(0.0, std::floor(usableEnd / frameSeconds + kRoundingSlack))));
  const auto shortest =
      static_cast<std::size_t>(std::ceil(rule.shortest / frameSeconds - kRoundingSlack));
  // With the default rule this gives 25 frames shortest and 100 longest; longest is never below
  // shortest.
  const auto longest = std::max(
      shortest, static_cast<std::size_t>(std::floor(rule.longest / frameSeconds + kRoundingSlack)));
  if (last <= first || last - first < shortest) {
    result.outcome = NoiseSearch::Outcome::TooShort;
    return result;
  }

  std::vector<double> db(frames, 0.0);
  std::vector<bool> silent(frames, false);
  bool anySound = false;
  for (std::size_t f = first; f < last; ++f) {
    double meanSquare = 0;
    for (std::size_t b = f * binsPerFrame; b < (f + 1) * binsPerFrame; ++b) {
      meanSquare += levels.bins[b].meanSquare;
      silent[f] = silent[f] || levels.bins[b].digitalSilence;
    }
    meanSquare /= static_cast<double>(binsPerFrame);
    silent[f] = silent[f] || meanSquare <= 0;
    // The floor of 1e-20 keeps log10 finite: an empty frame reads -200 dB.
    db[f] = 10.0 * std::log10(std::max(meanSquare, 1e-20));
    anySound = anySound || !silent[f];
  }
  if (!anySound) {
    result.outcome = NoiseSearch::Outcome::Silent;
    return result;
  }

  const WindowStats stats(db, silent);
  std::size_t best = 0;
  double bestScore = std::numeric_limits<double>::infinity();
  // Every window is exactly `shortest` frames long. Windows that touch silence or vary too much
  // are skipped, and the lowest mean plus weighted spread wins, the earliest one on ties.
  for (std::size_t from = first; from + shortest <= last; ++from) {
    const std::size_t to = from + shortest;
    if (stats.HasSilence(from, to)) continue;
    const double spread = stats.Spread(from, to);
    if (spread > rule.steadySpreadDb) continue;
    const double score = stats.Mean(from, to) + rule.spreadWeight * spread;
    if (score < bestScore) {
      bestScore = score;
      best = from;
    }
  }
  // The score is still infinity only when no window passed both tests.
  if (bestScore == std::numeric_limits<double>::infinity()) {
    result.outcome = NoiseSearch::Outcome::Unsteady;
    return result;
  }

  // A longer sample gives sox a better profile: grow it, a frame at a time on
  // the quieter side, while the new frame is about as quiet and the whole
  // stays steady.
  std::size_t from = best;
  std::size_t to = best + shortest;
  // The ceiling is fixed from the starting window, so growing does not let the level creep
  // upwards.
  const double ceilingDb = stats.Mean(from, to) + rule.growToleranceDb;
  auto fits = [&](std::size_t f, std::size_t newFrom, std::size_t newTo) {
    return !silent[f] && db[f] <= ceilingDb && stats.Spread(newFrom, newTo) <= rule.steadySpreadDb;
  };
  while (to - from < longest) {
    const bool left = from > first && fits(from - 1, from - 1, to);
    const bool right = to < last && fits(to, from, to + 1);
    // When both sides fit, the quieter new frame is taken, and the left one on equal levels.
    if (left && (!right || db[from - 1] <= db[to])) {
      --from;
    } else if (right) {
      ++to;
    } else {
      break;
    }
  }

  result.outcome = NoiseSearch::Outcome::Found;
  result.stretch = {static_cast<double>(from) * frameSeconds,
                    static_cast<double>(to - from) * frameSeconds};
  result.levelDb = stats.Mean(from, to);
  result.spreadDb = stats.Spread(from, to);
  return result;
}

}  // namespace zun
