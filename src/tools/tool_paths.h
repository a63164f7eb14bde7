#pragma once

#include <string>

namespace zun {

// The tools run at fixed paths: never searched along PATH, never configured.
inline constexpr const char* kFfmpegPath = "/usr/bin/ffmpeg";
inline constexpr const char* kSoxPath = "/usr/bin/sox";
// ffprobe comes in the same package as ffmpeg and lives beside it.
inline constexpr const char* kFfprobePath = "/usr/bin/ffprobe";

// Our own probe helper (zun-probe), which reads many files' headers in one
// start: beside the program in the build tree, in libexec/zun-video-tools
// once installed. Empty when it is in neither place.
std::string FindProbeHelper();

struct ToolPaths {
  std::string ffmpeg = kFfmpegPath;
  std::string sox = kSoxPath;
  std::string ffprobe = kFfprobePath;
  std::string probe = FindProbeHelper();
};

}  // namespace zun
