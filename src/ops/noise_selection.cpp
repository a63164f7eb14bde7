/*
 * Converts between the noise-stretch fields and TimeStretch values. It formats seconds as clock
 * text, parses the start and length fields back, trims a stretch to a sound's duration, and places
 * a preview excerpt just after the selection.
 */
#include "ops/noise_selection.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ops/duration.h"

namespace zun {

std::string FormatClock(double seconds) {
  // Negative values become 0, and the rest is rounded to milliseconds. For example, 3723.4567
  // becomes "01:02:03.457".
  const auto ms = static_cast<long long>(std::llround(std::max(0.0, seconds) * 1000.0));
  char text[48];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld.%03lld", ms / 3'600'000, ms / 60'000 % 60,
                ms / 1000 % 60, ms % 1000);
  return text;
}

NoiseFields FieldsForStretch(const TimeStretch& stretch) {
  return {FormatClock(stretch.start), FormatClock(stretch.length)};
}

std::optional<TimeStretch> StretchFromFields(const std::string& start, const std::string& length) {
  const auto from = ParseDuration(start);
  const auto span = ParseDuration(length);
  // A zero length is refused, while a zero start is accepted.
  if (!from || !span || *from < 0 || *span <= 0) return std::nullopt;
  return TimeStretch{*from, *span};
}

std::optional<TimeStretch> ClipStretch(const TimeStretch& stretch, double duration) {
  const double from = std::max(0.0, stretch.start);
  const double to = std::min(duration, stretch.End());
  if (to <= from) return std::nullopt;
  return TimeStretch{from, to - from};
}

TimeStretch PreviewExcerpt(const TimeStretch& selection, double duration, double seconds) {
  const double length = std::min(seconds, duration);
  // The excerpt starts at the selection's end, pulled back so it still fits. With duration 10,
  // seconds 5 and a selection ending at 8, the start is 5 and the length 5.
  const double start = std::clamp(selection.End(), 0.0, std::max(0.0, duration - length));
  return {start, length};
}

}  // namespace zun
