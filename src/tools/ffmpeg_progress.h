#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zun {

// Reads ffmpeg's error output as it arrives: the inputs' "Duration:" lines and
// the progress lines (separated by carriage returns) with "time=" and "speed=".
// Chunks may split a line anywhere.
class FfmpegProgress {
 public:
  void Feed(std::string_view chunk);

  // Of a longer line only this many bytes from its start are looked at.
  static constexpr std::size_t kLineLimit = 4096;

  // One entry per input in order; empty where the duration is "N/A".
  const std::vector<std::optional<double>>& durations() const { return durations_; }
  // The latest "time=" position in seconds (never negative), if any was given.
  std::optional<double> time() const { return time_; }
  std::optional<double> speed() const { return speed_; }

 private:
  void Line(std::string_view line);

  std::string partial_;
  std::vector<std::optional<double>> durations_;
  std::optional<double> time_;
  std::optional<double> speed_;
};

// "HH:MM:SS.ss" (optionally with a leading minus) as seconds; nothing for N/A.
std::optional<double> ParseClock(std::string_view text);

}  // namespace zun
