#include "ops/noise_preview.h"

#include "ops/noise_selection.h"

namespace zun {

namespace {

// Seeking before the input is fast on long files and, for sound that is
// decoded anyway, as exact as the job's cut.
std::vector<std::string> CutWords(const std::string& source, const TimeStretch& stretch,
                                  const std::string& output) {
  return {"-nostdin", "-hide_banner", "-loglevel", "error", "-y",  "-ss", FormatClock(stretch.start),
          "-t",       FormatClock(stretch.length), "-i", source, "-vn", "-sn", "-dn", output};
}

}  // namespace

std::vector<std::string> WaveformDecodeWords(const std::string& source) {
  return {"-nostdin", "-hide_banner", "-nostats", "-loglevel", "error", "-i", source, "-vn", "-sn",
          "-dn", "-ac", "1", "-ar", std::to_string(kLevelsSampleRate), "-c:a", "pcm_s16le", "-f",
          "s16le", "-"};
}

std::vector<std::string> PlayStretchWords(const std::string& source, const TimeStretch& stretch) {
  return {"-nodisp", "-autoexit", "-hide_banner", "-loglevel", "error", "-vn", "-sn", "-ss",
          FormatClock(stretch.start), "-t", FormatClock(stretch.length), source};
}

std::vector<std::string> PlayFileWords(const std::string& path) {
  return {"-nodisp", "-autoexit", "-hide_banner", "-loglevel", "error", path};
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
