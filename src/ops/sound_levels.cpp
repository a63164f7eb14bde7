#include "ops/sound_levels.h"

#include <algorithm>

namespace zun {

SoundLevelsBuilder::SoundLevelsBuilder(int sampleRate, int binSamples) {
  levels_.sampleRate = sampleRate;
  levels_.binSamples = binSamples;
}

void SoundLevelsBuilder::Add(const std::int16_t* samples, std::size_t count) {
  constexpr float kFullScale = 32768.0f;
  for (std::size_t i = 0; i < count; ++i) {
    const std::int16_t sample = samples[i];
    const float value = static_cast<float>(sample) / kFullScale;
    if (inBin_ == 0) {
      bin_.low = value;
      bin_.high = value;
    } else {
      bin_.low = std::min(bin_.low, value);
      bin_.high = std::max(bin_.high, value);
    }
    sumOfSquares_ += static_cast<double>(value) * value;
    if (sample == 0) {
      if (zeroRun_ == 0) zeroRunFirstBin_ = levels_.bins.size();
      ++zeroRun_;
      if (zeroRun_ == kDigitalSilenceRun) {
        // The run may have begun in bins already closed.
        for (std::size_t b = zeroRunFirstBin_; b < levels_.bins.size(); ++b)
          levels_.bins[b].digitalSilence = true;
      }
      if (zeroRun_ >= kDigitalSilenceRun) bin_.digitalSilence = true;
    } else {
      zeroRun_ = 0;
    }
    ++levels_.samples;
    if (++inBin_ == levels_.binSamples) CloseBin();
  }
}

void SoundLevelsBuilder::AddBytes(const char* data, std::size_t size) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(data);
  auto sampleOf = [](unsigned char low, unsigned char high) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
  };
  if (pendingByte_ && size > 0) {
    const std::int16_t sample = sampleOf(pending_, bytes[0]);
    Add(&sample, 1);
    pendingByte_ = false;
    ++bytes;
    --size;
  }
  std::int16_t chunk[4096];
  while (size >= 2) {
    const std::size_t count = std::min(size / 2, std::size(chunk));
    for (std::size_t i = 0; i < count; ++i) chunk[i] = sampleOf(bytes[2 * i], bytes[2 * i + 1]);
    Add(chunk, count);
    bytes += 2 * count;
    size -= 2 * count;
  }
  if (size == 1) {
    pending_ = bytes[0];
    pendingByte_ = true;
  }
}

void SoundLevelsBuilder::CloseBin() {
  bin_.meanSquare = static_cast<float>(sumOfSquares_ / inBin_);
  levels_.bins.push_back(bin_);
  bin_ = LevelBin{};
  sumOfSquares_ = 0;
  inBin_ = 0;
}

SoundLevels SoundLevelsBuilder::Finish() {
  if (inBin_ > 0) CloseBin();
  return std::move(levels_);
}

}  // namespace zun
