/*
 * Names the watermark output beside its source and builds the single ffmpeg step that overlays the
 * image at the video's top-left corner. With forceX264 the command names libx264 and shows a
 * status; otherwise it leaves the video codec to ffmpeg and shows none.
 */
#include "ops/watermark.h"

#include "ops/file_names.h"

namespace zun {

std::string WatermarkDestinationFor(const std::string& source) {
  return DirectoryOf(source) + BaseNameOf(source) + "_watermark.mp4";
}

Step WatermarkStep(const WatermarkInput& input) {
  const bool longForm = input.options.forceX264;
  ArgString args;
  args.Text("-i \"").Path(input.source).Text("\" -i \"").Path(input.image);
  args.Text(longForm ? "\" -filter_complex overlay=0:0 -c:v libx264 -preset "
                     : "\" -filter_complex overlay=0:0 -preset ");
  // The quality fragment starts with a blank, which ends the preset word.
  args.Text(input.options.preset).Text(BuildQualityArgs(input.options));
  args.Text(" \"").Path(input.destination).Text("\"");

  Step step;
  step.status = longForm ? "Generating video..." : "";
  step.showStatus = longForm;
  step.hold = false;
  step.program = input.ffmpeg;
  step.args = std::move(args);
  step.length.kind = StepLength::Kind::FirstInput;
  step.outputs = {input.destination};
  return step;
}

}  // namespace zun
