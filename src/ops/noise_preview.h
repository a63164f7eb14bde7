#pragma once

#include <string>
#include <vector>

#include "ops/noise_finder.h"

namespace zun {

// The player comes with ffmpeg (Debian's ffmpeg package installs it beside
// ffmpeg) and plays whatever ffmpeg reads.
inline constexpr const char* kFfplayPath = "/usr/bin/ffplay";

// One tool run: the program and the words that follow its name.
struct ToolCall {
  std::string program;
  std::vector<std::string> words;
  bool operator==(const ToolCall&) const = default;
};

// ffmpeg decodes the source's sound (the stream it would pick for the job) to
// mono 16-bit samples at the levels' rate on its standard output.
std::vector<std::string> WaveformDecodeWords(const std::string& source);

// ffplay plays a stretch of the source's sound without a window.
std::vector<std::string> PlayStretchWords(const std::string& source, const TimeStretch& stretch);
std::vector<std::string> PlayFileWords(const std::string& path);

// The preview's files in the work directory; `tempDir` ends with "/". Their
// names differ from the job's work files, so a preview never touches a run's.
struct PreviewFiles {
  std::string noise;
  std::string excerpt;
  std::string profile;
  std::string clean;
  std::vector<std::string> All() const { return {noise, excerpt, profile, clean}; }
};
PreviewFiles PreviewPaths(const std::string& tempDir);

// Cuts the noise sample and the excerpt, has sox profile the one and clean the
// other with `amount`, as the job does with the whole sound.
std::vector<ToolCall> PreviewSteps(const std::string& ffmpeg, const std::string& sox,
                                   const std::string& source, const TimeStretch& sample,
                                   const TimeStretch& excerpt, const std::string& amount,
                                   const PreviewFiles& files);

}  // namespace zun
