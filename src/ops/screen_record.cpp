#include "ops/screen_record.h"

#include "ops/file_names.h"

namespace zun {

std::string RecordDestinationFor(const std::string& folder, std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d_%H%M%S", &local);
  std::string path = folder;
  if (!path.empty() && path.back() != '/') path += '/';
  return path + "screen_" + stamp + ".mp4";
}

std::string RecordPartialPathFor(const std::string& destination) {
  const std::string extension = ExtensionOf(destination);
  return DirectoryOf(destination) + "." + BaseNameOf(destination) + ".partial" +
         (extension.empty() ? std::string(".mp4") : extension);
}

Step ScreenRecordStep(const RecordInput& input) {
  ArgString args;
  // Both inputs are live: a larger queue keeps either from being dropped
  // while the other one's first packets are being worked on. The screen's
  // picture needs no probing; every frame probed would be recorded before
  // ffmpeg says that it has begun.
  args.Text("-thread_queue_size 512 -probesize 32 -analyzeduration 0 -f x11grab -framerate " +
            std::to_string(kRecordFrameRate) + " -i ")
      .Text(input.display);
  if (input.sound == SoundInput::Pulse) args.Text(" -thread_queue_size 512 -f pulse -i default");
  if (input.sound == SoundInput::Alsa) args.Text(" -thread_queue_size 512 -f alsa -i default");
  args.Text(" -vf crop=trunc(iw/2)*2:trunc(ih/2)*2 -c:v libx264 -preset fast -pix_fmt yuv420p");
  if (input.sound != SoundInput::None) args.Text(" -c:a aac -b:a 128k");
  args.Text(" \"").Path(input.output).Text("\"");

  Step step;
  step.status = "Recording the screen...";
  step.program = input.ffmpeg;
  step.args = std::move(args);
  step.outputs = {input.output};
  return step;
}

}  // namespace zun
