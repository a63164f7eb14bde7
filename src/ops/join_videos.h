#pragma once

#include <string>
#include <vector>

#include "ops/step.h"

namespace zun {

inline constexpr const char* kJoinDefaultFileName = "CHANGE THE FILENAME HERE FOR JOINED VIDEO.mp4";
inline constexpr const char* kJoinDefaultExtension = ".mp4";

// "[0:0] [0:1] ... concat=n=N:v=1:a=1 [v] [a]"
std::string JoinFilterText(std::size_t count);

// tempDir + "videoJoinadoTemp.mp4"
std::string JoinIntermediatePath(const std::string& tempDir);

struct JoinInput {
  std::vector<std::string> videos;
  std::string destination;
  // With the watermark step the join writes `intermediate` losslessly and the
  // encoder fragment is not used.
  bool watermarkStep = false;
  std::string intermediate;
  std::string encoderOptions;
  std::string ffmpeg;
};

// The concatenation run, status "Joining videos...".
Step JoinStep(const JoinInput& input);

}  // namespace zun
