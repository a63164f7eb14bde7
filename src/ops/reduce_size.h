#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ops/step.h"
#include "tools/encoding.h"

namespace zun {

// Sizes are counted in MB of 1,000,000 bytes, as upload limits are.
inline constexpr double kBytesPerMB = 1e6;

// /dir/clip.avi -> /dir/clip_small.mp4
std::string ReduceDestinationFor(const std::string& source);

// Half the source's size, in MB, rounded down to hundredths (never below one).
double ProposedTargetMB(std::int64_t sourceBytes);

// What a target size leaves for the picture once the sound and the container
// have had theirs.
struct ReducePlan {
  bool fits = false;
  int videoKbps = 0;
  int audioKbps = 0;  // 0: no sound
  // The smallest target that fits this length (and sound), in bytes.
  std::int64_t smallestBytes = 0;
};

// kb/s are 1000 bits a second, as ffmpeg counts them. The sound gets 96 kb/s,
// or less (down to 32) when that would take more than a third of the room.
ReducePlan PlanReduce(std::int64_t targetBytes, double seconds, bool withAudio);

// The two passes' statistics files for a prefix (x264 writes them there).
std::vector<std::string> PassLogFiles(const std::string& prefix);

struct ReduceInput {
  std::string source;
  std::string destination;
  std::string passLogPrefix;  // in the work directory
  ReducePlan plan;
  CommonOptions options;  // preset and resize; libx264 always
  std::string ffmpeg;
};

// Pass 1 analyses the picture into the statistics files; pass 2 encodes the
// picture at the planned rate with them and adds the sound.
std::vector<Step> ReduceSizeSteps(const ReduceInput& input);

}  // namespace zun
