#pragma once

#include <optional>
#include <string>

namespace zun {

// A duration as ffmpeg reads one: [-][HH:]MM:SS[.m...] or [-]S+[.m...], the
// latter with an optional "s", "ms" or "us" unit. Blanks around it are ignored;
// anything else that does not fit gives nothing.
std::optional<double> ParseDuration(const std::string& text);

}  // namespace zun
