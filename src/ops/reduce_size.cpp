#include "ops/reduce_size.h"

#include <algorithm>
#include <cmath>

#include "ops/file_names.h"

namespace zun {

namespace {

// What the result must leave unused: x264's two passes land within a few per
// cent of their rate, and an MP4 spends some bits a second on its index
// whatever the rate (about 8 kb/s for 25 pictures and 47 sound frames).
constexpr double kRateShare = 0.97;
constexpr double kContainerKbps = 10;
// Below these the picture or the sound is no longer worth having.
constexpr int kSmallestVideoKbps = 24;
constexpr int kSmallestAudioKbps = 32;
constexpr int kAudioSteps[] = {96, 64, 48, 32};

double UsableKbps(std::int64_t bytes, double seconds) {
  return static_cast<double>(bytes) * 8.0 / 1000.0 / seconds * kRateShare - kContainerKbps;
}

}  // namespace

std::string ReduceDestinationFor(const std::string& source) {
  return DirectoryOf(source) + BaseNameOf(source) + "_small.mp4";
}

double ProposedTargetMB(std::int64_t sourceBytes) {
  const double half = static_cast<double>(sourceBytes) / 2.0 / kBytesPerMB;
  return std::max(0.01, std::floor(half * 100.0) / 100.0);
}

ReducePlan PlanReduce(std::int64_t targetBytes, double seconds, bool withAudio) {
  ReducePlan plan;
  if (!(seconds > 0)) return plan;
  const int leastAudio = withAudio ? kSmallestAudioKbps : 0;
  const double leastKbps = (kSmallestVideoKbps + leastAudio + kContainerKbps) / kRateShare;
  plan.smallestBytes = static_cast<std::int64_t>(std::ceil(leastKbps * 1000.0 / 8.0 * seconds));
  const double usable = UsableKbps(targetBytes, seconds);
  if (targetBytes < plan.smallestBytes) return plan;
  if (withAudio) {
    plan.audioKbps = kSmallestAudioKbps;
    for (int kbps : kAudioSteps) {
      if (kbps * 3 <= usable) {
        plan.audioKbps = kbps;
        break;
      }
    }
  }
  plan.videoKbps = static_cast<int>(std::floor(usable)) - plan.audioKbps;
  plan.fits = plan.videoKbps >= kSmallestVideoKbps;
  return plan;
}

std::vector<std::string> PassLogFiles(const std::string& prefix) {
  const std::string log = prefix + "-0.log";
  // x264 writes each under a .temp name first and renames it when the pass ends.
  return {log, log + ".mbtree", log + ".temp", log + ".mbtree.temp"};
}

std::vector<Step> ReduceSizeSteps(const ReduceInput& input) {
  const auto video = [&input](ArgString& args, int pass) {
    args.Text("-i \"").Path(input.source).Text("\" -map 0:v:0 ");
    if (pass == 2 && input.plan.audioKbps > 0) args.Text("-map 0:a:0 ");
    args.Text("-c:v libx264 -preset ").Text(input.options.preset);
    if (input.options.resize) args.Text(" -s ").Text(input.options.resolution);
    args.Text(" -pix_fmt yuv420p -b:v " + std::to_string(input.plan.videoKbps) + "k -pass " +
              std::to_string(pass) + " -passlogfile \"");
    args.Path(input.passLogPrefix).Text("\" ");
  };

  Step first;
  first.status = "Analysing the video (pass 1 of 2)...";
  first.program = input.ffmpeg;
  video(first.args, 1);
  first.args.Text("-an -f null -");
  first.length.kind = StepLength::Kind::FirstInput;
  const auto logs = PassLogFiles(input.passLogPrefix);
  first.outputs = {logs[0], logs[1]};

  Step second;
  second.status = "Reducing the size (pass 2 of 2)...";
  second.program = input.ffmpeg;
  video(second.args, 2);
  if (input.plan.audioKbps > 0)
    second.args.Text("-c:a aac -b:a " + std::to_string(input.plan.audioKbps) + "k ");
  else
    second.args.Text("-an ");
  // The index first, so that a player can start before the whole file is in.
  second.args.Text("-movflags +faststart \"").Path(input.destination).Text("\"");
  second.length.kind = StepLength::Kind::FirstInput;
  second.outputs = {input.destination};
  return {first, second};
}

}  // namespace zun
