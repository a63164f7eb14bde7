#pragma once

#include <string>
#include <string_view>

namespace zun {

// The lines of a tool's error output that tell why it failed, most telling
// first, at most `count`: ffmpeg's banner, stream listings, progress records
// and encoder statistics are left out. Carriage returns end lines too, since
// ffmpeg puts its progress and the next message on one line that way. When
// nothing looks like an error, the last remaining lines are given instead.
std::string ErrorLines(std::string_view errorOutput, int count = 6);

// True when the output reports that a file could not be written (a full
// disk, an I/O error): sox and ffmpeg can exit 0 after such an error.
bool ReportsWriteError(std::string_view errorOutput);

}  // namespace zun
