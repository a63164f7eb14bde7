/*
 * Picks out the lines of a tool's error output that say why it failed. Lines splits the text at
 * every carriage return or line feed, IsNoise drops banners, listings, progress and encoder
 * statistics, and Weight scores a line by the strongest error phrase in it. ErrorLines removes
 * duplicates, keeps only weighted lines when there are any, and orders them. ReportsWriteError is
 * separate: it searches the raw output for phrases that mean a write failed.
 */
#include "tools/error_lines.h"

#include <algorithm>
#include <array>
#include <vector>

namespace zun {

namespace {

bool StartsWith(std::string_view line, std::string_view prefix) {
  return line.substr(0, prefix.size()) == prefix;
}

bool Contains(std::string_view line, std::string_view part) {
  return line.find(part) != std::string_view::npos;
}

// Only blanks, tabs, vertical tabs and form feeds are trimmed, since Lines has already cut at CR
// and LF; an all-blank line becomes empty, and IsNoise treats it as noise.
std::string_view Trimmed(std::string_view line) {
  const auto first = line.find_first_not_of(" \t\v\f");
  if (first == std::string_view::npos) return {};
  const auto last = line.find_last_not_of(" \t\v\f");
  return line.substr(first, last - first + 1);
}

// Declared ahead because IsNoise keeps libx264 and aac lines that carry an error sign.
int Weight(std::string_view line);

// What every ffmpeg run prints whether it works or not, and what encoders
// print when they end: none of it says why something failed.
bool IsNoise(std::string_view line) {
  static constexpr std::array<std::string_view, 14> kNoisePrefixes = {
      "ffmpeg version", "ffprobe version", "built with", "configuration:", "Input #",
      "Output #",       "Stream mapping:", "Stream #",   "Metadata:",      "Duration:",
      "Press [q]",      "Chapter #",       "Side data:", "encoder         :"};
  const std::string_view text = Trimmed(line);
  if (text.empty()) return true;
  for (std::string_view prefix : kNoisePrefixes)
    if (StartsWith(text, prefix)) return true;
  // Library versions: "libavcodec     59. 37.100 / 59. 37.100".
  if (StartsWith(text, "lib") && Contains(text, " / ")) return true;
  // Progress records.
  if (StartsWith(text, "frame=") || StartsWith(text, "size=")) return true;
  if (Contains(text, "time=") && Contains(text, "speed=")) return true;
  if (StartsWith(text, "video:") && Contains(text, "muxing overhead")) return true;
  // Statistics and set-up notes that encoders print; their errors stay.
  if ((StartsWith(text, "[libx264 @") || StartsWith(text, "[aac @")) && Weight(text) == 0)
    return true;
  // Stream and metadata listings: "key             : value" under a stream.
  if (line.size() > 4 && StartsWith(line, "    ") && Contains(text, " : ") &&
      !Contains(text, "rror"))
    return true;
  return false;
}

// Higher is more telling; 0 carries no sign of an error.
int Weight(std::string_view line) {
  struct Sign {
    std::string_view text;
    int weight;
  };
  static constexpr std::array<Sign, 14> kSigns = {{{"No space left", 9},
                                                    {"Input/output error", 9},
                                                    {"error writing", 8},
                                                    {"Error writing", 8},
                                                    {"Permission denied", 8},
                                                    {"No such file", 8},
                                                    {"Not overwriting", 7},
                                                    {"already exists", 6},
                                                    {"Invalid", 5},
                                                    {"FAIL", 5},
                                                    {"Error", 4},
                                                    {"error", 4},
                                                    {"failed", 3},
                                                    {"Failed", 3}}};
  int weight = 0;
  // The weight is the highest matching sign, not a sum. "Error writing" matches both "Error" (4)
  // and "Error writing" (8), so it weighs 8.
  for (const Sign& sign : kSigns)
    if (Contains(line, sign.text)) weight = std::max(weight, sign.weight);
  return weight;
}

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    // Each CR or LF ends a line, so a CRLF pair yields an empty line between them; for example
    // "a\r\nb" gives "a", "", "b", and IsNoise drops the empty one.
    const std::size_t end = text.find_first_of("\r\n");
    lines.push_back(text.substr(0, end));
    // npos means the last line had no terminator, so the rest is taken whole; a trailing
    // terminator leaves no empty last line.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return lines;
}

}  // namespace

std::string ErrorLines(std::string_view errorOutput, int count) {
  // A zero or negative count gives an empty string before any parsing.
  if (count <= 0) return {};
  struct Candidate {
    std::string_view line;
    int weight;
    std::size_t order;
  };
  std::vector<Candidate> candidates;
  for (std::string_view line : Lines(errorOutput)) {
    if (IsNoise(line)) continue;
    // IsNoise gets the untrimmed line because its listing rule tests the four-blank indent;
    // comparison and output use the trimmed text.
    const std::string_view text = Trimmed(line);
    const bool seen = std::any_of(candidates.begin(), candidates.end(),
                                  [&](const Candidate& c) { return c.line == text; });
    // order is the index among the distinct lines kept, and a repeated line keeps the position
    // where it first appeared.
    if (!seen) candidates.push_back({text, Weight(text), candidates.size()});
  }
  const bool anyError = std::any_of(candidates.begin(), candidates.end(),
                                    [](const Candidate& c) { return c.weight > 0; });
  if (anyError) {
    // Lines that carry no sign are dropped only when at least one line weighs more than 0.
    std::erase_if(candidates, [](const Candidate& c) { return c.weight == 0; });
    // The strongest sign first; among equals the last said, which is
    // usually the one that ended the run.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) {
                       // Example: weights 4, 9, 4 at orders 0, 1, 2 come out as 9 (order 1), 4
                       // (order 2), 4 (order 0).
                       return a.weight != b.weight ? a.weight > b.weight : a.order > b.order;
                     });
    // Truncating after the sort keeps the `count` strongest lines.
    if (candidates.size() > static_cast<std::size_t>(count)) candidates.resize(count);
  } else if (candidates.size() > static_cast<std::size_t>(count)) {
    // With no error sign, the last `count` lines are kept in their original order; for example, 10
    // candidates and a count of 6 drop the first 4.
    candidates.erase(candidates.begin(), candidates.end() - count);
  }
  std::string out;
  for (const Candidate& c : candidates) {
    // Lines are joined by line feeds, with no trailing line feed.
    if (!out.empty()) out += '\n';
    out += c.line;
  }
  return out;
}

bool ReportsWriteError(std::string_view errorOutput) {
  // The phrases are matched anywhere in the whole output, including lines that ErrorLines would
  // treat as noise.
  for (std::string_view sign : {"No space left on device", "Input/output error",
                                "error writing", "Error writing", "Disk quota exceeded",
                                "File too large"})
    if (Contains(errorOutput, sign)) return true;
  return false;
}

}  // namespace zun
