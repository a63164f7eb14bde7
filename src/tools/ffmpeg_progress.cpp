/*
 * Follows ffmpeg's error output chunk by chunk. Feed rebuilds lines across chunk boundaries,
 * ending each at a CR or LF, and hands every complete line to Line. Line records one duration per
 * input and updates the latest time and speed. ParseClock turns clock text into seconds.
 */
#include "tools/ffmpeg_progress.h"

#include <charconv>
#include <cstdlib>

namespace zun {

namespace {

// The text after `key` up to the next blank or comma.
std::optional<std::string_view> ValueAfter(std::string_view line, std::string_view key) {
  const auto at = line.find(key);
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view rest = line.substr(at + key.size());
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  // The value ends at a blank, comma or tab; when there is none, the rest of the line is taken.
  const auto end = rest.find_first_of(" ,\t");
  return rest.substr(0, end);
}

std::optional<double> ParseNumber(std::string_view text) {
  double value = 0;
  const auto [ptr, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A number followed by other text still parses from its start: "12abc" gives 12.
  if (error != std::errc() || ptr == text.data()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<double> ParseClock(std::string_view text) {
  bool negative = false;
  if (!text.empty() && text.front() == '-') {
    negative = true;
    text.remove_prefix(1);
  }
  double total = 0;
  int parts = 0;
  while (!text.empty()) {
    const auto colon = text.find(':');
    const auto value = ParseNumber(text.substr(0, colon));
    if (!value) return std::nullopt;
    // Each part shifts the total by 60: "01:02:03.5" gives 1, then 62, then 3723.5. "N/A" fails,
    // and empty text gives no parts.
    total = total * 60 + *value;
    ++parts;
    if (colon == std::string_view::npos) break;
    text.remove_prefix(colon + 1);
  }
  if (parts == 0) return std::nullopt;
  return negative ? -total : total;
}

void FfmpegProgress::Feed(std::string_view chunk) {
  while (!chunk.empty()) {
    const auto end = chunk.find_first_of("\r\n");
    const std::string_view piece = chunk.substr(0, end);
    // What a line holds for us stands near its start; a tool that writes
    // without line breaks must not make us keep all it wrote.
    if (partial_.size() < kLineLimit)
      partial_.append(piece.substr(0, kLineLimit - partial_.size()));
    if (end == std::string_view::npos) return;
    // The empty lines between a CR and an LF reach Line as well, and it finds nothing in them.
    Line(partial_);
    partial_.clear();
    chunk.remove_prefix(end + 1);
  }
}

void FfmpegProgress::Line(std::string_view line) {
  if (const auto duration = ValueAfter(line, "Duration:");
      duration && line.find("time=") == std::string_view::npos) {
    // An unparseable duration ("N/A") is still stored, as an empty entry, so entry n stays input
    // n.
    durations_.push_back(ParseClock(*duration));
    return;
  }
  if (const auto time = ValueAfter(line, "time=")) {
    // An unparseable time keeps the previous value, and a negative one is clamped to 0.
    if (const auto seconds = ParseClock(*time)) time_ = *seconds < 0 ? 0 : *seconds;
    if (const auto speed = ValueAfter(line, "speed=")) {
      std::string_view text = *speed;
      // "1.5x" gives 1.5.
      if (!text.empty() && text.back() == 'x') text.remove_suffix(1);
      if (const auto value = ParseNumber(text)) speed_ = value;
    }
  }
}

}  // namespace zun
