#pragma once

#include <optional>
#include <string>

namespace zun {

// Seconds of sound in a WAV file, from its header and, where the header
// claims more than the file holds (a writer that stopped early), from the
// bytes really there. Nothing when the file is not a WAV file.
std::optional<double> WavSeconds(const std::string& path);

// Whether a result of `found` seconds is the whole of `expected`: within 2 %
// or half a second, whichever is more.
bool LengthMatches(double found, double expected);

// "4.7 s", "1:02:03.4" (one decimal, hours and minutes when there are any).
std::string FormatSeconds(double seconds);

}  // namespace zun
