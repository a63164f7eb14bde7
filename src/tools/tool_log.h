#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace zun {

// A word as a POSIX shell needs it to read it back unchanged.
std::string ShellQuote(const std::string& word);
// The whole command as one line a user can paste into a terminal.
std::string ShellCommand(const std::vector<std::string>& argv);

// What the tools did during this run of the program: every command, how it
// ended, how long it took and what it wrote to its error output. Kept in
// memory only, and bounded: the oldest entries go first.
class ToolLog {
 public:
  struct Entry {
    std::vector<std::string> argv;  // the program first
    int result = 0;                 // as ChildProcess reports it
    bool started = true;            // false when the tool could not be started
    bool cancelled = false;
    double seconds = 0;
    std::string errorOutput;
  };

  explicit ToolLog(std::size_t limitBytes = 4 * 1024 * 1024) : limit_(limitBytes) {}

  void Add(Entry entry);
  const std::deque<Entry>& entries() const { return entries_; }
  std::string Text() const;

  // The error output kept per entry: its tail, which holds what went wrong.
  static constexpr std::size_t kErrorOutputPerEntry = 64 * 1024;

 private:
  static std::size_t SizeOf(const Entry& entry);

  std::size_t limit_;
  std::size_t size_ = 0;
  std::size_t dropped_ = 0;
  std::deque<Entry> entries_;
};

}  // namespace zun
