#include "ops/noise_preview.h"

#include "ops/noise_selection.h"

namespace zun {

namespace {

// One option and its value to a pair of words:
// clang-format off

// Seeking before the input is fast on long files and, for sound that is
// decoded anyway, as exact as the job's cut.
std::vector<std::string> CutWords(const std::string& source, const TimeStretch& stretch,
                                  const std::string& output) {
  return {"-nostdin", "-hide_banner", "-loglevel", "error", "-y",
          "-ss", FormatClock(stretch.start), "-t", FormatClock(stretch.length),
          "-i", source, "-vn", "-sn", "-dn", output};
}

// The player's own words: no window, no status line, and warnings kept, for
// only they tell that no sound device could be opened.
std::vector<std::string> PlayerWords() {
  return {"-nodisp", "-autoexit", "-nostats", "-hide_banner", "-loglevel", "warning"};
}

}  // namespace

// Without -flush_packets 0 ffmpeg writes each small packet on its own; with
// it, whole 32 KiB buffers, which a pipe carries for next to nothing.
std::vector<std::string> WaveformDecodeWords(const std::string& source) {
  return {"-nostdin", "-hide_banner", "-nostats", "-loglevel", "error",
          "-i", source, "-vn", "-sn", "-dn",
          "-ac", "1", "-ar", std::to_string(kLevelsSampleRate),
          "-c:a", "pcm_s16le", "-flush_packets", "0", "-f", "s16le", "-"};
}

std::vector<std::string> PlayStretchWords(const std::string& source, const TimeStretch& stretch) {
  std::vector<std::string> words = PlayerWords();
  words.insert(words.end(), {"-vn", "-sn",
                             "-ss", FormatClock(stretch.start), "-t", FormatClock(stretch.length),
                             source});
  return words;
}

// clang-format on

std::vector<std::string> PlayFileWords(const std::string& path) {
  std::vector<std::string> words = PlayerWords();
  words.push_back(path);
  return words;
}

PreviewFiles PreviewPaths(const std::string& tempDir) {
  return {tempDir + "preview-noise.wav", tempDir + "preview-excerpt.wav",
          tempDir + "preview-profile.prof", tempDir + "preview-clean.wav"};
}

std::vector<ToolCall> PreviewSteps(const std::string& ffmpeg, const std::string& sox,
                                   const std::string& source, const TimeStretch& sample,
                                   const TimeStretch& excerpt, const std::string& amount,
                                   const PreviewFiles& files) {
  return {
      {ffmpeg, CutWords(source, sample, files.noise)},
      {ffmpeg, CutWords(source, excerpt, files.excerpt)},
      {sox, {files.noise, "-n", "noiseprof", files.profile}},
      {sox, {files.excerpt, files.clean, "noisered", files.profile, amount}},
  };
}

}  // namespace zun
