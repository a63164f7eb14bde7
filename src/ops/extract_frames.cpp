/*
 * Builds the frame names and the ffmpeg command for pulling pictures out of a video. FrameName and
 * IsFrameName share the name_NNNNNN.ext form, FramesIn finds files of that form, and FramePattern
 * hands ffmpeg the same form as a pattern, so what the run writes is what FramesIn later finds.
 * SecondsText renders the interval used in the select filter.
 */
#include "ops/extract_frames.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>

#include "ops/file_names.h"

namespace zun {

namespace {

// ffmpeg reads % in an output pattern as a format sign, so a literal one in a folder or name must
// become %%.
std::string DoublePercent(const std::string& text) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '%') out += '%';
  }
  return out;
}

}  // namespace

std::string FramesFolderFor(const std::string& source) {
  return DirectoryOf(source) + BaseNameOf(source) + "_frames/";
}

std::string FrameName(const std::string& name, long number, const std::string& extension) {
  char digits[32];
  // Zero-padded to six digits: 7 gives "000007", and past 999999 the number just grows wider.
  std::snprintf(digits, sizeof digits, "%06ld", number);
  return name + "_" + digits + "." + extension;
}

bool IsFrameName(const std::string& fileName, const std::string& name,
                 const std::string& extension) {
  const std::string head = name + "_";
  const std::string tail = "." + extension;
  // At least six characters must sit between head and tail, all digits: for clip and png,
  // "clip_000012.png" passes and "clip_12.png" does not.
  if (fileName.size() < head.size() + 6 + tail.size()) return false;
  if (fileName.compare(0, head.size(), head) != 0) return false;
  if (fileName.compare(fileName.size() - tail.size(), tail.size(), tail) != 0) return false;
  for (std::size_t i = head.size(); i < fileName.size() - tail.size(); ++i)
    if (fileName[i] < '0' || fileName[i] > '9') return false;
  return true;
}

std::vector<std::string> FramesIn(const std::string& folder, const std::string& name,
                                  const std::string& extension) {
  std::vector<std::string> found;
  std::error_code error;
  // With the error_code form, a missing folder yields no entries instead of throwing.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string fileName = entry.path().filename().string();
    if (IsFrameName(fileName, name, extension)) found.push_back(folder + fileName);
  }
  // The zero padding makes text order equal frame order while the numbers keep one width.
  std::sort(found.begin(), found.end());
  return found;
}

std::string SecondsText(double seconds) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, seconds);
  return std::string(text, result.ptr);
}

std::string FramePattern(const FramesInput& input) {
  return DoublePercent(input.folder + input.name) + "_%06d." + input.extension;
}

Step ExtractFramesStep(const FramesInput& input) {
  ArgString args;
  args.Text("-i \"").Path(input.source).Text("\" ");
  if (input.every > 0) {
    // The first frame of each stretch: no drift over a long video, and no
    // picture made up where the video shows fewer frames than asked for.
    const std::string n = SecondsText(input.every);
    // isnan(prev_selected_t) keeps the very first frame; after that a frame is kept when
    // floor(t/n) passes that of the last kept one, so n=2 keeps the first frame at or after 2 s, 4
    // s, and so on.
    args.Text("-vf select='isnan(prev_selected_t)+gt(floor(t/" + n + "),floor(prev_selected_t/" +
              n + "))' ");
  }
  // Frames go out with their own timestamps, not at a fixed rate, so none is repeated to fill
  // gaps.
  args.Text("-fps_mode passthrough ");
  // JPEG at ffmpeg's best quality scale but one; PNG is lossless anyway.
  if (input.extension == "jpg") args.Text("-q:v 2 ");
  args.Text("\"").Path(FramePattern(input)).Text("\"");

  Step step;
  step.status = "Extracting frames...";
  step.program = input.ffmpeg;
  step.args = std::move(args);
  step.length.kind = StepLength::Kind::FirstInput;
  return step;
}

}  // namespace zun
