#pragma once

#include <string>

namespace zun {

// A job's copy of the Common options, taken when it starts.
struct CommonOptions {
  bool forceX264 = true;
  std::string preset = "medium";
  bool resize = false;
  std::string resolution = "1280x720";
  std::string quality = "23";
};

// " -crf Q " or " -s RES -crf Q ": quality and size, no encoder, no preset.
std::string BuildQualityArgs(const CommonOptions& options);
// Encoder (when forced), quality, size and preset; ends with the preset text.
std::string BuildEncoderArgs(const CommonOptions& options);

}  // namespace zun
