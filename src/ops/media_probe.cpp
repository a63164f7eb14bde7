/*
 * Builds ffprobe's arguments for one file and reads its default-format answer into a MediaInfo:
 * the stream types in order, the first stream's size and the container duration. CheckJoinInputs
 * takes one info per path, in the same order, checks each against the stream layout the join
 * filter needs, and reports every offending file with a reason in words.
 */
#include "ops/media_probe.h"

#include <charconv>
#include <sstream>

namespace zun {

ArgString ProbeArgs(const std::string& path) {
  ArgString args;
  args.Text("-v error -show_entries format=duration:stream=codec_type,width,height -of default \"")
      .Path(path)
      .Text("\"");
  return args;
}

namespace {

int ToInt(const std::string& text) {
  int value = 0;
  // Text without leading digits leaves 0; no error is reported.
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

std::string LastLine(const std::string& text) {
  std::string last;
  std::istringstream lines(text);
  // Blank lines are skipped, so the result is the last line that holds text.
  for (std::string line; std::getline(lines, line);)
    if (line.find_first_not_of(" \t\r") != std::string::npos) last = line;
  return last;
}

}  // namespace

MediaInfo ParseProbe(const std::string& output, int status, const std::string& errorOutput) {
  MediaInfo info;
  info.readable = status == 0;
  if (!info.readable) {
    // After a failed run only the error's last line is kept; the output is not read.
    info.error = LastLine(errorOutput);
    return info;
  }
  std::istringstream lines(output);
  bool inStream = false;
  for (std::string line; std::getline(lines, line);) {
    // Removes the carriage return that a CRLF line ending leaves.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == "[STREAM]") {
      inStream = true;
      continue;
    }
    if (line == "[/STREAM]") {
      inStream = false;
      continue;
    }
    const auto equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = line.substr(0, equals), value = line.substr(equals + 1);
    // This is computed before this line's codec_type is pushed. Width and height are therefore
    // taken only while exactly one type has been recorded, that is, inside the first stream after
    // its codec_type line.
    const bool first = info.streamTypes.size() == 1;
    if (inStream && key == "codec_type") info.streamTypes.push_back(value);
    else if (inStream && first && key == "width") info.width = ToInt(value);
    else if (inStream && first && key == "height") info.height = ToInt(value);
    else if (!inStream && key == "duration" && value != "N/A") {
      double seconds = 0;
      if (std::from_chars(value.data(), value.data() + value.size(), seconds).ec == std::errc())
        info.duration = seconds;
    }
  }
  return info;
}

std::vector<JoinProblem> CheckJoinInputs(const std::vector<std::string>& paths,
                                         const std::vector<MediaInfo>& infos) {
  std::vector<JoinProblem> problems;
  const MediaInfo* reference = nullptr;
  // When the two lists differ in length, only the shorter count of files is checked.
  for (std::size_t i = 0; i < paths.size() && i < infos.size(); ++i) {
    const MediaInfo& info = infos[i];
    const auto& types = info.streamTypes;
    std::string reason;
    if (!info.readable) {
      reason = "cannot be read as a video" + (info.error.empty() ? "" : " (" + info.error + ")");
    } else if (types.empty() || types[0] != "video") {
      reason = types.empty() ? "holds no picture or sound"
                             : "its first stream is " + types[0] + ", not the picture";
    } else if (types.size() < 2 || types[1] != "audio") {
      reason = types.size() < 2 ? "has no sound" : "its second stream is " + types[1] + ", not the sound";
    } else if (!reference) {
      reference = &info;
    } else if (info.width != reference->width || info.height != reference->height) {
      reason = "its picture is " + std::to_string(info.width) + "x" + std::to_string(info.height) +
               " while the first video's is " + std::to_string(reference->width) + "x" +
               std::to_string(reference->height);
    }
    if (!reason.empty()) problems.push_back({paths[i], reason});
  }
  return problems;
}

}  // namespace zun
