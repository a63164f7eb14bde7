/*
 * Folds a stream of 16-bit samples into bins of fixed sample count, each with its lowest and
 * highest sample, its mean square, and a mark for runs of exact zeros. AddBytes turns raw
 * little-endian byte chunks into samples and hands them to Add. Add cuts samples at bin
 * boundaries, sums each piece with Fold, and closes a full bin with CloseBin. TrackZeros follows a
 * zero run across pieces and bins, and Finish closes the partly filled last bin and moves the
 * levels out.
 */
#include "ops/sound_levels.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace zun {

namespace {

// Dividing by 32768 maps -32768 to -1.0 and 32767 to just under 1.0.
constexpr float kFullScale = 32768.0f;

// One bin's lowest and highest sample, sum of squares and count of exact
// zeros, in whole numbers: a square (at most 2^30) fits in unsigned 32 bits.
// With the count known when compiled, the compiler turns the loop into vector
// instructions; an hour of sound then folds in some tens of milliseconds.
struct Sums {
  // These two have no default: Fold seeds them from the first sample.
  std::int16_t low;
  std::int16_t high;
  std::uint64_t squares = 0;
  int zeros = 0;
};

// A nonzero kFixed fixes the trip count, and 0 uses `count`; either way at least one sample must
// be given, since samples[0] is read.
template <std::size_t kFixed>
Sums Fold(const std::int16_t* samples, std::size_t count) {
  const std::size_t n = kFixed > 0 ? kFixed : count;
  Sums sums{samples[0], samples[0]};
  for (std::size_t i = 0; i < n; ++i) {
    const std::int16_t s = samples[i];
    sums.low = s < sums.low ? s : sums.low;
    sums.high = s > sums.high ? s : sums.high;
    // The product is formed in 32 bits, where (-32768)^2 = 2^30 still fits.
    sums.squares += static_cast<std::uint32_t>(static_cast<std::int32_t>(s) * s);
    sums.zeros += s == 0;
  }
  return sums;
}

}  // namespace

SoundLevelsBuilder::SoundLevelsBuilder(int sampleRate, int binSamples) {
  levels_.sampleRate = sampleRate;
  levels_.binSamples = binSamples;
}

void SoundLevelsBuilder::Add(const std::int16_t* samples, std::size_t count) {
  while (count > 0) {
    // A piece never crosses a bin boundary. With 80-sample bins, 70 already in the bin and 25
    // given, 10 close the bin and the other 15 open the next.
    const std::size_t n = std::min(count, static_cast<std::size_t>(levels_.binSamples - inBin_));
    const Sums sums = n == static_cast<std::size_t>(kLevelsBinSamples)
                          ? Fold<kLevelsBinSamples>(samples, n)
                          : Fold<0>(samples, n);
    // A piece without zeros ends any run by a plain reset and skips the per-sample scan.
    if (sums.zeros > 0) {
      TrackZeros(samples, n);
    } else {
      zeroRun_ = 0;
    }
    // The first piece of a bin sets its extremes outright; later pieces only widen them.
    low_ = inBin_ > 0 ? std::min(low_, sums.low) : sums.low;
    high_ = inBin_ > 0 ? std::max(high_, sums.high) : sums.high;
    squares_ += static_cast<std::int64_t>(sums.squares);
    inBin_ += static_cast<int>(n);
    levels_.samples += static_cast<std::int64_t>(n);
    samples += n;
    count -= n;
    if (inBin_ == levels_.binSamples) CloseBin();
  }
}

// Samples that all belong to the open bin.
void SoundLevelsBuilder::TrackZeros(const std::int16_t* samples, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (samples[i] != 0) {
      zeroRun_ = 0;
      continue;
    }
    // The open bin is not pushed yet, so its index is bins.size().
    if (zeroRun_ == 0) zeroRunFirstBin_ = levels_.bins.size();
    // On the 32nd zero, closed bins from the run's first bin on are marked; the open bin gets the
    // mark through silent_ below, as does every later bin the run reaches.
    if (++zeroRun_ == kDigitalSilenceRun) {
      // The run may have begun in bins already closed.
      for (std::size_t b = zeroRunFirstBin_; b < levels_.bins.size(); ++b)
        levels_.bins[b].digitalSilence = true;
    }
    if (zeroRun_ >= kDigitalSilenceRun) silent_ = true;
  }
}

void SoundLevelsBuilder::AddBytes(const char* data, std::size_t size) {
  // The carried byte is the low half and this chunk's first byte the high half of one sample.
  if (pendingByte_ && size > 0) {
    const auto low = static_cast<unsigned char>(pending_);
    const auto high = static_cast<unsigned char>(data[0]);
    const auto sample = static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
    Add(&sample, 1);
    pendingByte_ = false;
    ++data;
    --size;
  }
  std::int16_t chunk[4096];
  while (size >= 2) {
    const std::size_t count = std::min(size / 2, std::size(chunk));
    // On a little-endian host the bytes are already in sample order; memcpy also avoids reading
    // `data` through a misaligned pointer.
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(chunk, data, 2 * count);
    } else {
      for (std::size_t i = 0; i < count; ++i) {
        const auto low = static_cast<unsigned char>(data[2 * i]);
        const auto high = static_cast<unsigned char>(data[2 * i + 1]);
        chunk[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
      }
    }
    Add(chunk, count);
    data += 2 * count;
    size -= 2 * count;
  }
  if (size == 1) {
    pending_ = data[0];
    pendingByte_ = true;
  }
}

void SoundLevelsBuilder::CloseBin() {
  LevelBin bin;
  bin.low = static_cast<float>(low_) / kFullScale;
  bin.high = static_cast<float>(high_) / kFullScale;
  // Example: 80 samples of 16384 sum to 80 * 2^28, and dividing by 80 and by 2^30 gives 0.25.
  bin.meanSquare = static_cast<float>(static_cast<double>(squares_) / inBin_ /
                                      (static_cast<double>(kFullScale) * kFullScale));
  bin.digitalSilence = silent_;
  levels_.bins.push_back(bin);
  squares_ = 0;
  // A zero run still going on keeps zeroRun_, so its next zero sets silent_ again for the new bin.
  silent_ = false;
  inBin_ = 0;
}

SoundLevels SoundLevelsBuilder::Finish() {
  // With no samples at all there are no bins.
  if (inBin_ > 0) CloseBin();
  return std::move(levels_);
}

}  // namespace zun
