#pragma once

#include <ctime>
#include <string>

#include "ops/step.h"
#include "tools/sound_input.h"

namespace zun {

// folder + "screen_" + yyyymmdd + "_" + hhmmss + ".mp4", in local time.
std::string RecordDestinationFor(const std::string& folder, std::time_t when);

// Where a recording is written until it is whole: beside the destination, a
// hidden name with the destination's extension (so that ffmpeg picks the same
// container). The destination itself is replaced only once the file is whole.
std::string RecordPartialPathFor(const std::string& destination);

struct RecordInput {
  std::string display;  // the X display to grab, as in $DISPLAY
  SoundInput sound = SoundInput::None;
  std::string output;
  std::string ffmpeg;
};

// The whole X screen at 25 pictures a second with libx264 (fast preset), and
// the default sound input when one is given. It runs until ffmpeg is told to
// stop ("q" on its standard input); a screen of odd width or height loses its
// last column or row, which libx264's 4:2:0 pictures cannot hold.
Step ScreenRecordStep(const RecordInput& input);

inline constexpr int kRecordFrameRate = 25;

}  // namespace zun
