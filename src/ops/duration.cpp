/*
 * Parses ffmpeg-style duration text into seconds. It reads up to three colon-separated digit
 * fields, folds them base 60, adds a decimal fraction, and applies an optional unit only when
 * there was a single field. Digits and Trimmed are its helpers, and any part that does not fit
 * returns nullopt.
 */
#include "ops/duration.h"

#include <string_view>
#include <vector>

namespace zun {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads one to `most` digits (0 for no bound) at `pos`.
std::optional<long long> Digits(std::string_view text, std::size_t& pos, std::size_t most) {
  const std::size_t start = pos;
  long long value = 0;
  while (pos < text.size() && IsDigit(text[pos]) && (most == 0 || pos - start < most)) {
    // Stops before value * 10 could overflow a long long, so a field past a trillion gives
    // nothing.
    if (value > 1'000'000'000'000LL) return std::nullopt;
    value = value * 10 + (text[pos++] - '0');
  }
  if (pos == start) return std::nullopt;
  return value;
}

std::string_view Trimmed(std::string_view text) {
  constexpr std::string_view kSeparators = " \t\n";
  const auto first = text.find_first_not_of(kSeparators);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(kSeparators);
  return text.substr(first, last - first + 1);
}

}  // namespace

std::optional<double> ParseDuration(const std::string& text) {
  const std::string_view s = Trimmed(text);
  std::size_t pos = 0;
  const bool negative = !s.empty() && s[0] == '-';
  if (negative) ++pos;

  // [HH:]MM:SS, hours of any width, minutes and seconds up to 59; or seconds.
  std::vector<long long> fields;
  while (true) {
    const auto field = Digits(s, pos, fields.empty() ? 0 : 2);
    if (!field) return std::nullopt;
    fields.push_back(*field);
    if (fields.size() == 3 || pos >= s.size() || s[pos] != ':') break;
    ++pos;
  }
  const bool clock = fields.size() > 1;
  double seconds = 0;
  // Base-60 fold: "1:02:03" becomes ((1*60)+2)*60+3 = 3723 seconds, while a lone field stays plain
  // seconds.
  for (long long field : fields) seconds = seconds * 60 + static_cast<double>(field);
  // Only the last two fields are bounded, so in MM:SS the minutes are held to 59 too, while hours
  // never are.
  if (clock && (fields.back() > 59 || fields[fields.size() - 2] > 59)) return std::nullopt;

  if (pos < s.size() && s[pos] == '.') {
    double scale = 0.1;
    for (++pos; pos < s.size() && IsDigit(s[pos]); ++pos, scale /= 10)
      seconds += scale * (s[pos] - '0');
  }

  // Units apply to plain seconds only: "90ms" gives 0.09, but "1:30s" is refused.
  const std::string_view unit = s.substr(pos);
  if (!clock && unit == "ms") {
    seconds /= 1e3;
  } else if (!clock && unit == "us") {
    seconds /= 1e6;
  } else if (!unit.empty() && (clock || unit != "s")) {
    return std::nullopt;
  }
  return negative ? -seconds : seconds;
}

}  // namespace zun
