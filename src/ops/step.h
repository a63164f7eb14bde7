#pragma once

#include <string>
#include <vector>

#include "tools/arg_string.h"

namespace zun {

// How long a step's run is expected to take, as far as it can be known before
// it runs; the progress indicator measures against it.
struct StepLength {
  enum class Kind {
    Unknown,       // no measure: an indeterminate indicator
    SumOfInputs,   // ffmpeg: the inputs' "Duration:" lines added (concatenation)
    FirstInput,    // ffmpeg: the first input's duration
    LongestInput,  // ffmpeg: the longest input's duration
    Seconds,       // ffmpeg: at most `seconds` (a cut), and at most the first input
    OutputGrowth,  // sox: the size of `output` against the size of `input`
  };
  Kind kind = Kind::Unknown;
  double seconds = 0;
  std::string input;
  std::string output;
  bool operator==(const StepLength&) const = default;
};

// One tool run of a job, as plain data: the status text shown before it, the
// program and its argument string.
struct Step {
  std::string status;
  bool showStatus = true;  // the watermark's short form runs without any status
  bool hold = false;
  std::string program;
  ArgString args;
  StepLength length;
  // Files the step writes; a cancelled run deletes those it created.
  std::vector<std::string> outputs;
};

}  // namespace zun
