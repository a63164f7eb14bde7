/*
 * Turns a job's common options into ffmpeg argument text; each quality piece has blanks on both
 * sides, so pieces can be joined directly.
 */
#include "tools/encoding.h"

namespace zun {

std::string BuildQualityArgs(const CommonOptions& options) {
  if (!options.resize) return " -crf " + options.quality + " ";
  return " -s " + options.resolution + " -crf " + options.quality + " ";
}

std::string BuildEncoderArgs(const CommonOptions& options) {
  std::string out;
  if (options.forceX264) out += " -c:v libx264 ";
  out += BuildQualityArgs(options);
  out += " -preset " + options.preset;
  return out;
}

}  // namespace zun
