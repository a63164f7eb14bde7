#pragma once

#include <string>
#include <vector>

#include "ops/step.h"

namespace zun {

// The folder proposed for a video's pictures: beside it, named after it.
// /dir/clip.mp4 -> /dir/clip_frames/
std::string FramesFolderFor(const std::string& source);

// "<name>_000001.<ext>": the n-th picture of a video called name.
std::string FrameName(const std::string& name, long number, const std::string& extension);

// True for the names FrameName gives for this name and extension, whatever
// the number (six digits or more).
bool IsFrameName(const std::string& fileName, const std::string& name,
                 const std::string& extension);

// The pictures of that name and extension in a folder (ending with "/"),
// full paths, sorted; none when the folder does not exist.
std::vector<std::string> FramesIn(const std::string& folder, const std::string& name,
                                  const std::string& extension);

// Seconds as the shortest decimal text that reads back as the same number:
// 1 -> "1", 0.5 -> "0.5".
std::string SecondsText(double seconds);

struct FramesInput {
  std::string source;
  // Where ffmpeg writes the pictures, ending with "/".
  std::string folder;
  // The pictures' name before the number; the source's name without extension.
  std::string name;
  double every = 0;       // seconds between pictures; 0 or less: every frame
  std::string extension;  // "png" or "jpg"
  std::string ffmpeg;
};

// ffmpeg's image sequence pattern: the folder and name with every "%" doubled,
// then "_%06d." and the extension.
std::string FramePattern(const FramesInput& input);

// The one ffmpeg run. One picture in each stretch of `every` seconds (the first
// frame shown in it), or every frame as it is; never a duplicated frame. The
// pictures are not known before the run, so `outputs` stays empty: the caller
// owns the folder and clears it when the run does not succeed.
Step ExtractFramesStep(const FramesInput& input);

}  // namespace zun
