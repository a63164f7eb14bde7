#pragma once

#include <string>

#include "ops/step.h"
#include "tools/encoding.h"

namespace zun {

// /dir/name.ext -> /dir/name_watermark.mp4
std::string WatermarkDestinationFor(const std::string& source);

struct WatermarkInput {
  std::string source;
  std::string destination;
  std::string image;
  CommonOptions options;
  std::string ffmpeg;
};

// The one ffmpeg run: the long form with libx264 forced (status "Generating
// video..."), else the short form, which shows no status at all.
Step WatermarkStep(const WatermarkInput& input);

}  // namespace zun
