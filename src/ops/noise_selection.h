#pragma once

#include <optional>
#include <string>

#include "ops/noise_finder.h"

namespace zun {

// "HH:MM:SS.mmm", rounded to the millisecond; the hours widen past 99.
// Negative times read as 0.
std::string FormatClock(double seconds);

// The noise page's two time fields for a selected stretch: its start, and its
// length (the job hands the second field to ffmpeg as -t, a length).
struct NoiseFields {
  std::string start;
  std::string length;
  bool operator==(const NoiseFields&) const = default;
};
NoiseFields FieldsForStretch(const TimeStretch& stretch);

// The stretch the two fields describe, read as ffmpeg reads a duration;
// nothing when either does not read as one, the start is negative or the
// length is not positive.
std::optional<TimeStretch> StretchFromFields(const std::string& start, const std::string& length);

// The part of a stretch inside a sound of `duration` seconds; nothing when no
// part of it is.
std::optional<TimeStretch> ClipStretch(const TimeStretch& stretch, double duration);

// The excerpt a preview cleans: `seconds` right after the selection; where the
// sound ends sooner, its last `seconds` (all of it when shorter).
TimeStretch PreviewExcerpt(const TimeStretch& selection, double duration, double seconds = 5.0);

}  // namespace zun
