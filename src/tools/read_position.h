#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zun {

// How far a running process has read a file: the position of its descriptor
// open on that file, as the kernel shows it in /proc. For a tool that reads
// its input from start to end (sox), the position against the file's size is
// how far it has come, whatever it writes.
class ReadPosition {
 public:
  explicit ReadPosition(std::string file) : file_(std::move(file)) {}

  // Bytes read so far and the file's size; nothing while none of `processes`
  // (our running tools) has the file open.
  struct Reading {
    std::int64_t position = 0;
    std::int64_t size = 0;
  };
  std::optional<Reading> Read(const std::vector<pid_t>& processes);

 private:
  std::string file_;
  pid_t pid_ = -1;  // where the descriptor was found, kept for the next look
  int fd_ = -1;
};

}  // namespace zun
