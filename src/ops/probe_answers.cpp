/*
 * Builds the probe helper's argument words, cuts a file list into batches whose arguments stay
 * under a byte limit, and turns each line the helper prints into a ProbeAnswer. A caller takes the
 * range [first, ProbeBatchEnd) of its files, passes ProbeHelperWords for that range to one helper
 * start, and parses each output line with ParseProbeAnswer; the answer's index counts from 0
 * within that range. NotReadInTime and BrokeTheProbe make the answer for a file after which the
 * helper stopped answering.
 */
#include "ops/probe_answers.h"

#include <charconv>

namespace zun {

std::vector<std::string> ProbeHelperWords(const std::vector<ProbeRequest>& files) {
  std::vector<std::string> words;
  for (const auto& file : files) {
    if (file.known) {
      words.push_back("-k");
      // For a known stamp of size 1200 and modified 5 this gives the words "-k", "1200:5", then
      // the path.
      words.push_back(std::to_string(file.known->size) + ":" +
                      std::to_string(file.known->modified));
    }
    // The helper takes any other word for a file; only this one would be read
    // as its option.
    words.push_back(file.path == "-k" ? "./-k" : file.path);
  }
  return words;
}

std::size_t ProbeBatchEnd(const std::vector<ProbeRequest>& files, std::size_t first,
                          std::size_t byteLimit) {
  std::size_t bytes = 0;
  std::size_t end = first;
  while (end < files.size()) {
    // A word costs its bytes, its terminator and its pointer; "-k" and the
    // stamp at most 48 more.
    const std::size_t cost = files[end].path.size() + 1 + sizeof(char*) + 48;
    // The file at `first` is taken whatever its cost, so a batch holds at least one file while any
    // are left. Example: a 3-byte path with 8-byte pointers costs 3 + 1 + 8 + 48 = 60; with a
    // limit of 100 the second file would bring 120, so the batch ends after one.
    if (end > first && bytes + cost > byteLimit) break;
    bytes += cost;
    ++end;
  }
  return end;
}

namespace {

// Splits off the next word (up to a blank).
std::string_view NextWord(std::string_view& rest) {
  const auto blank = rest.find(' ');
  const std::string_view word = rest.substr(0, blank);
  // With no blank, the whole rest is the word and rest is left empty; on empty input the word is
  // empty too.
  rest.remove_prefix(blank == std::string_view::npos ? rest.size() : blank + 1);
  return word;
}

// The whole text as a number, nothing before or after it.
template <typename T>
bool ToNumber(std::string_view text, T& value) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // Trailing text such as "12x" fails, and so does empty text; from_chars also takes no leading
  // '+'.
  return !text.empty() && error == std::errc() && stop == end;
}

MediaInfo Unreadable(std::string error) {
  MediaInfo info;
  info.readable = false;
  info.error = std::move(error);
  return info;
}

}  // namespace

std::optional<ProbeAnswer> ParseProbeAnswer(std::string_view line) {
  // A line ending in CRLF reads like one ending in LF.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  ProbeAnswer answer;
  std::string_view rest = line;
  // The index is the first word, e.g. "3 same" gives index 3 and Kind::Same.
  if (!ToNumber(NextWord(rest), answer.index)) return std::nullopt;
  const std::string_view kind = NextWord(rest);
  if (kind == "same") {
    answer.kind = ProbeAnswer::Kind::Same;
    return answer;
  }
  if (kind == "special") {
    answer.kind = ProbeAnswer::Kind::Special;
    // Here rest is the helper's KIND word, e.g. "directory" gives "not a regular file: directory".
    answer.info = Unreadable("not a regular file: " + std::string(rest));
    return answer;
  }
  if (kind == "missing") {
    answer.kind = ProbeAnswer::Kind::Missing;
    answer.info = Unreadable(std::string(rest));
    return answer;
  }
  // Both kinds carry SIZE and MTIME, so both become Media; an unreadable one differs only in
  // info.readable being false and in the message.
  if (kind != "media" && kind != "unreadable") return std::nullopt;
  answer.kind = ProbeAnswer::Kind::Media;
  if (!ToNumber(NextWord(rest), answer.stamp.size) ||
      !ToNumber(NextWord(rest), answer.stamp.modified))
    return std::nullopt;
  if (kind == "unreadable") {
    answer.info = Unreadable(std::string(rest));
    return answer;
  }
  MediaInfo& info = answer.info;
  info.readable = true;
  const std::string_view duration = NextWord(rest);
  // "N/A", or any word that is not a number, leaves the duration unset rather than rejecting the
  // line.
  if (double seconds = 0; duration != "N/A" && ToNumber(duration, seconds)) info.duration = seconds;
  if (!ToNumber(NextWord(rest), info.width) || !ToNumber(NextWord(rest), info.height))
    return std::nullopt;
  const std::string_view types = NextWord(rest);
  if (types.empty()) return std::nullopt;
  // "-" means no streams; "video,audio" gives {"video", "audio"}, and "a,,b" keeps an empty middle
  // entry.
  if (types != "-") {
    std::string_view list = types;
    while (!list.empty()) {
      const auto comma = list.find(',');
      info.streamTypes.emplace_back(list.substr(0, comma));
      list.remove_prefix(comma == std::string_view::npos ? list.size() : comma + 1);
    }
  }
  // Any words after TYPES are ignored.
  return answer;
}

ProbeAnswer NotReadInTime(std::size_t index, int seconds) {
  ProbeAnswer answer;
  answer.index = index;
  answer.kind = ProbeAnswer::Kind::TimedOut;
  // For 30 seconds the message reads "not readable in time: no answer within 30 s".
  answer.info = Unreadable("not readable in time: no answer within " + std::to_string(seconds) +
                           " s");
  return answer;
}

ProbeAnswer BrokeTheProbe(std::size_t index) {
  ProbeAnswer answer;
  answer.index = index;
  answer.kind = ProbeAnswer::Kind::Failed;
  answer.info = Unreadable("reading it made the probe fail");
  return answer;
}

}  // namespace zun
