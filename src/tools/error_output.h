#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace zun {

// Passes bytes on to a descriptor without ever making the caller wait: a
// thread of its own does the writing, so a paused terminal or a slow pipe on
// the other end holds up only that thread. What cannot be written yet waits in
// a buffer of at most `limit` bytes; beyond that, bytes are dropped, and once
// the descriptor takes data again a one-line note says how many.
class ErrorOutputRelay {
 public:
  ErrorOutputRelay(int fd, std::size_t limit);
  // Waits for the writer only when it is not stuck in a write; otherwise
  // leaves it behind (detached), as the process is ending anyway.
  ~ErrorOutputRelay();
  ErrorOutputRelay(const ErrorOutputRelay&) = delete;
  ErrorOutputRelay& operator=(const ErrorOutputRelay&) = delete;

  void Write(std::string_view bytes);

  // Waits until everything buffered has been written, at most `ms`
  // milliseconds; true when nothing is left.
  bool WaitUntilWritten(int ms);

  std::size_t dropped() const;

 private:
  void Run();

  const int fd_;
  const std::size_t limit_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable written_;
  std::string pending_;
  std::size_t droppedNow_ = 0;  // since the last note
  std::size_t droppedTotal_ = 0;
  bool writing_ = false;
  bool broken_ = false;  // the descriptor refused: drop everything quietly
  bool stop_ = false;
  bool lastWasNewline_ = true;
  std::thread thread_;
};

// How much of our own error output may wait for a blocked standard error.
inline constexpr std::size_t kPassOnBufferLimit = 1024 * 1024;

// The note written where bytes had to be dropped.
std::string DroppedNote(std::size_t bytes);

// Waits until what PassOnErrorOutput took has reached our standard error, at
// most `ms` milliseconds; true when it has.
bool WaitForPassedOnErrorOutput(int ms);

}  // namespace zun
