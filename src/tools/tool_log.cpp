/*
 * Keeps the tool log within a byte budget and renders it as readable, pasteable text. Add keeps
 * the tail of each entry's error output and drops the oldest entries while over the limit. Text
 * prints each command shell-quoted, how it ended, and its error output.
 */
#include "tools/tool_log.h"

#include <cstdio>

namespace zun {

std::string ShellQuote(const std::string& word) {
  // A word made only of these characters passes unquoted; an empty word still becomes ''.
  if (!word.empty() &&
      word.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
                             "_@%+=:,./-") == std::string::npos)
    return word;
  std::string out = "'";
  for (char c : word) {
    // Inside single quotes only the quote itself is special, so it closes the quote, adds an
    // escaped one and reopens: it's becomes 'it'\''s'.
    if (c == '\'') out += "'\\''";
    else out += c;
  }
  return out + "'";
}

std::string ShellCommand(const std::vector<std::string>& argv) {
  std::string line;
  for (const auto& word : argv) {
    if (!line.empty()) line += ' ';
    line += ShellQuote(word);
  }
  return line;
}

std::size_t ToolLog::SizeOf(const Entry& entry) {
  std::size_t size = entry.errorOutput.size() + 64;
  for (const auto& word : entry.argv) size += word.size() + 1;
  return size;
}

void ToolLog::Add(Entry entry) {
  if (entry.errorOutput.size() > kErrorOutputPerEntry)
    entry.errorOutput.erase(0, entry.errorOutput.size() - kErrorOutputPerEntry);
  size_ += SizeOf(entry);
  entries_.push_back(std::move(entry));
  // The newest entry always stays, even when it alone exceeds the limit.
  while (size_ > limit_ && entries_.size() > 1) {
    size_ -= SizeOf(entries_.front());
    entries_.pop_front();
    ++dropped_;
  }
}

std::string ToolLog::Text() const {
  std::string text;
  if (dropped_ > 0) {
    text += '(';
    text += std::to_string(dropped_);
    text += " older entries dropped)\n\n";
  }
  for (const auto& e : entries_) {
    text += "$ " + ShellCommand(e.argv) + "\n";
    char line[160];
    if (!e.started) {
      std::snprintf(line, sizeof line, "# could not be started (error code %d)\n", e.result);
    } else if (e.cancelled) {
      std::snprintf(line, sizeof line, "# cancelled after %.1f s (result %d)\n", e.seconds, e.result);
    } else if (e.result == -1) {
      std::snprintf(line, sizeof line, "# could not be waited for\n");
    } else if (e.result < 0) {
      // A result below -128 carries a core dump: -139 gives signal 11, while -15 gives 15.
      std::snprintf(line, sizeof line, "# ended by signal %d after %.1f s\n",
                    e.result < -128 ? -e.result - 128 : -e.result, e.seconds);
    } else {
      std::snprintf(line, sizeof line, "# exit status %d after %.1f s\n", e.result, e.seconds);
    }
    text += line;
    if (!e.errorOutput.empty()) {
      // Progress lines overwrite each other on a terminal; show each on its own.
      const std::string& out = e.errorOutput;
      for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] != '\r') text += out[i];
        else if (i + 1 == out.size() || out[i + 1] != '\n') text += '\n';
      }
      if (text.back() != '\n') text += '\n';
    }
    text += '\n';
  }
  return text;
}

}  // namespace zun
