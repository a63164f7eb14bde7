#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/arg_string.h"

namespace zun {

// What ffprobe tells of one file.
struct MediaInfo {
  bool readable = false;
  std::string error;                     // ffprobe's own words when unreadable
  std::vector<std::string> streamTypes;  // "video", "audio", ... in stream order
  int width = 0;                         // of stream 0 when it is a picture
  int height = 0;
  std::optional<double> duration;
};

// ffprobe's words for one file: streams' types and sizes, the duration.
ArgString ProbeArgs(const std::string& path);

// Reads ffprobe's "default" output, its exit status and its error output.
MediaInfo ParseProbe(const std::string& output, int status, const std::string& errorOutput);

struct JoinProblem {
  std::string path;
  std::string reason;
};

// What keeps the join's filter from working: each input needs a picture as
// stream 0 and a sound as stream 1, and all pictures one size (the first
// picture's). One problem per offending file, in list order.
std::vector<JoinProblem> CheckJoinInputs(const std::vector<std::string>& paths,
                                         const std::vector<MediaInfo>& infos);

}  // namespace zun
