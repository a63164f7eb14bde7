#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ops/media_probe.h"

namespace zun {

// A file's size and modification time (nanoseconds): while both stay, what a
// probe found out about it stays true.
struct FileStamp {
  std::int64_t size = 0;
  std::int64_t modified = 0;
  bool operator==(const FileStamp&) const = default;
};

// One file for the probe helper (zun-probe), with what is known of it.
struct ProbeRequest {
  std::string path;
  std::optional<FileStamp> known;
};

// The helper's argument words for these files, in order.
std::vector<std::string> ProbeHelperWords(const std::vector<ProbeRequest>& files);

// How many files from `first` on go to one helper start: every file counts
// with its words, and all together stay well within the system's limit.
std::size_t ProbeBatchEnd(const std::vector<ProbeRequest>& files, std::size_t first,
                          std::size_t byteLimit = 128 * 1024);

// One line of the helper's answer.
struct ProbeAnswer {
  enum class Kind {
    Same,     // unchanged since the known stamp: the earlier answer holds
    Media,    // read; `info` says what it holds (readable or not)
    Special,  // not a regular file: not read at all
    Missing,  // cannot be looked at
    // Not from the helper: what the caller marks a file with after which the
    // helper stopped answering.
    TimedOut,  // no answer within the time limit
    Failed,    // the helper ended (crashed) on it
  };
  std::size_t index = 0;  // of the file among those given to this helper start
  Kind kind = Kind::Missing;
  FileStamp stamp;  // for Media
  MediaInfo info;   // for all but Same
};

// Nothing for a line that is not an answer.
std::optional<ProbeAnswer> ParseProbeAnswer(std::string_view line);

// The answer for a file after which the helper stopped answering.
ProbeAnswer NotReadInTime(std::size_t index, int seconds);
ProbeAnswer BrokeTheProbe(std::size_t index);

}  // namespace zun
