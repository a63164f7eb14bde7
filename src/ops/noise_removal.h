#pragma once

#include <string>
#include <vector>

#include "ops/step.h"

namespace zun {

// ".wav", ".mp3", ".wma", ".amr", ".aac", ".m4a", ".flac", ASCII case ignored.
bool IsAudioFile(const std::string& path);

// /dir/name.ext -> /dir/name_ZunNR.wav for audio, /dir/name_ZunNR.mp4 else.
std::string NoiseDestinationFor(const std::string& source);

struct NoiseWorkFiles {
  std::string video;         // TmpVideo: tempDir + "vidtemp" + source extension
  std::string sound;         // TmpSound
  std::string soundClean;    // TmpSoundClean
  std::string noise;         // TmpNoise
  std::string noiseProfile;  // TmpNoiseProfile
  // In the order in which they are deleted.
  std::vector<std::string> All() const { return {video, sound, soundClean, noise, noiseProfile}; }
};

// sourceExt as ExtensionOf gives it, case kept; tempDir ends with "/".
NoiseWorkFiles NoiseWorkPaths(const std::string& tempDir, const std::string& sourceExt);

struct NoiseRemovalInput {
  bool audio = false;
  std::string source;
  std::string destination;
  std::string startTime;
  std::string endTime;
  std::string amount;
  std::string encoderOptions;  // BuildEncoderArgs' fragment; the video path uses it
  NoiseWorkFiles work;
  std::string ffmpeg;
  std::string sox;
};

// Three steps for a sound source, six for a video. The typed values go into the
// argument strings as they stand, to be split like the fixed text.
std::vector<Step> NoiseRemovalSteps(const NoiseRemovalInput& input);

}  // namespace zun
