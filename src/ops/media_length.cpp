/*
 * Gets a WAV file's length by walking its RIFF chunks, judges whether a measured length covers an
 * expected one, and formats seconds for display. The three functions share no state.
 */
#include "ops/media_length.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>

namespace zun {

namespace {

std::uint32_t Le32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

std::optional<double> WavSeconds(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // The file size is taken first so that a data chunk whose declared size runs past the end can be
  // cut to the bytes that are really present.
  in.seekg(0, std::ios::end);
  const std::streamoff fileSize = in.tellg();
  in.seekg(0);
  unsigned char header[12];
  if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return std::nullopt;
  if (std::string(reinterpret_cast<char*>(header), 4) != "RIFF" ||
      std::string(reinterpret_cast<char*>(header) + 8, 4) != "WAVE")
    return std::nullopt;
  std::uint32_t byteRate = 0;
  for (;;) {
    unsigned char chunk[8];
    if (!in.read(reinterpret_cast<char*>(chunk), sizeof chunk)) return std::nullopt;
    const std::string id(reinterpret_cast<char*>(chunk), 4);
    const std::uint32_t size = Le32(chunk + 4);
    const std::streamoff start = in.tellg();
    // The byte rate is bytes 8 to 11 of the fmt body. For example, 44100 Hz stereo 16-bit gives
    // 176400 bytes a second, so 352800 data bytes come to 2.0 s.
    if (id == "fmt ") {
      unsigned char fmt[12];
      if (size < sizeof fmt || !in.read(reinterpret_cast<char*>(fmt), sizeof fmt))
        return std::nullopt;
      byteRate = Le32(fmt + 8);
    } else if (id == "data") {
      // A data chunk met before any fmt chunk has no rate to divide by.
      if (byteRate == 0) return std::nullopt;
      const std::streamoff present = std::max<std::streamoff>(0, fileSize - start);
      const std::streamoff bytes = std::min<std::streamoff>(size, present);
      return static_cast<double>(bytes) / byteRate;
    }
    // Chunks are padded to an even size, so an odd size skips one more byte. Seeking from `start`
    // also skips the rest of an fmt body longer than 12 bytes.
    in.seekg(start + size + (size & 1));
    if (!in) return std::nullopt;
  }
}

bool LengthMatches(double found, double expected) {
  // With an expected 100 s the tolerance is 2 s; with 10 s it is 0.5 s, because 2 % would be only
  // 0.2.
  return std::fabs(found - expected) <= std::max(0.02 * expected, 0.5);
}

std::string FormatSeconds(double seconds) {
  char buffer[64];
  // Rounding comes before the branch, so 59.96 becomes 60.0 and prints as "1:00.0", not "60.0 s".
  const double tenths = std::round(std::max(0.0, seconds) * 10) / 10;
  if (tenths < 60) {
    std::snprintf(buffer, sizeof buffer, "%.1f s", tenths);
    return buffer;
  }
  const long whole = static_cast<long>(tenths);
  // For example, 3723.4 gives whole 3723 and tenth 4, printed "1:02:03.4".
  const int tenth = static_cast<int>(std::lround((tenths - whole) * 10));
  if (whole >= 3600)
    std::snprintf(buffer, sizeof buffer, "%ld:%02ld:%02ld.%d", whole / 3600, whole / 60 % 60,
                  whole % 60, tenth);
  else
    std::snprintf(buffer, sizeof buffer, "%ld:%02ld.%d", whole / 60, whole % 60, tenth);
  return buffer;
}

}  // namespace zun
