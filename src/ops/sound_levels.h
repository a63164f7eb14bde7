#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

namespace zun {

// The sound is read as mono 16-bit samples at a low rate: enough for a picture
// of the waveform and for short-time levels, and cheap to move through a pipe.
inline constexpr int kLevelsSampleRate = 8000;
inline constexpr int kLevelsBinSamples = 80;  // 10 ms
// A run of exact zeros at least this long is digital silence, not quiet noise:
// random noise practically never holds so many zeros in a row.
inline constexpr int kDigitalSilenceRun = 32;  // 4 ms

// One bin of consecutive samples, as full-scale fractions.
struct LevelBin {
  float low = 0;
  float high = 0;
  float meanSquare = 0;
  bool digitalSilence = false;  // a run of exact zeros touches the bin
};

// The sound of a file reduced to what the waveform and the noise finder need.
struct SoundLevels {
  int sampleRate = kLevelsSampleRate;
  int binSamples = kLevelsBinSamples;
  std::int64_t samples = 0;
  // The last one may hold fewer samples. Grown in pieces: a vector's
  // reallocations would touch twice the memory an hour of bins takes.
  std::deque<LevelBin> bins;

  double Seconds() const { return static_cast<double>(samples) / sampleRate; }
  double BinSeconds() const { return static_cast<double>(binSamples) / sampleRate; }
};

// Folds samples into bins as they arrive, so that an hour of sound never has
// to be held whole.
class SoundLevelsBuilder {
 public:
  explicit SoundLevelsBuilder(int sampleRate = kLevelsSampleRate,
                              int binSamples = kLevelsBinSamples);

  void Add(const std::int16_t* samples, std::size_t count);
  // Little-endian 16-bit samples as a pipe hands them over, in chunks of any
  // size: an odd byte at the end waits for the next chunk.
  void AddBytes(const char* data, std::size_t size);
  std::int64_t samples() const { return levels_.samples; }
  // The bins so far, with the partly filled last one; the builder is spent.
  SoundLevels Finish();

 private:
  void TrackZeros(const std::int16_t* samples, std::size_t count);
  void CloseBin();

  SoundLevels levels_;
  // The open bin.
  int inBin_ = 0;
  std::int16_t low_ = 0;
  std::int16_t high_ = 0;
  std::int64_t squares_ = 0;
  bool silent_ = false;
  // The run of exact zeros going on, and the bin it began in.
  std::int64_t zeroRun_ = 0;
  std::size_t zeroRunFirstBin_ = 0;
  // An odd byte from the last chunk.
  bool pendingByte_ = false;
  char pending_ = 0;
};

}  // namespace zun
