/*
 * Builds the one ffmpeg run that concatenates several videos. Each input's stream 0 and stream 1
 * feed the concat filter, and the filter's picture and sound outputs are mapped into a single
 * file. When a watermark pass follows, that file is the lossless intermediate; otherwise it is the
 * destination, encoded with the user's fragment.
 */
#include "ops/join_videos.h"

namespace zun {

std::string JoinFilterText(std::size_t count) {
  std::string filter;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    filter += "[" + n + ":0] [" + n + ":1] ";
  }
  // For two inputs: "[0:0] [0:1] [1:0] [1:1] concat=n=2:v=1:a=1 [v] [a]".
  return filter + "concat=n=" + std::to_string(count) + ":v=1:a=1 [v] [a]";
}

std::string JoinIntermediatePath(const std::string& tempDir) {
  return tempDir + "videoJoinadoTemp.mp4";
}

Step JoinStep(const JoinInput& input) {
  ArgString args;
  for (const auto& video : input.videos) args.Text("-i \"").Path(video).Text("\" ");
  args.Text("-filter_complex \"").Text(JoinFilterText(input.videos.size()));
  args.Text("\" -map \"[v]\" -map \"[a]\" ");
  // Before a watermark pass the picture is kept lossless, so it is encoded with
  // the user's settings only once, by that pass.
  const std::string& output = input.watermarkStep ? input.intermediate : input.destination;
  if (input.watermarkStep)
    args.Text(" -c:v libx264 -preset ultrafast -qp 0 \"");
  else
    args.Text(input.encoderOptions).Text(" \"");
  args.Path(output).Text("\"");

  Step step;
  step.status = "Joining videos...";
  step.showStatus = true;
  step.hold = false;
  step.program = input.ffmpeg;
  step.args = std::move(args);
  step.length.kind = StepLength::Kind::SumOfInputs;
  step.outputs = {output};
  return step;
}

}  // namespace zun
