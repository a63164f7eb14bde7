#include "tools/error_output.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "tools/child_process.h"

namespace zun {

std::string DroppedNote(std::size_t bytes) {
  return "zun-video-tools: " + std::to_string(bytes) +
         " bytes of tool output were not passed on: standard error did not take them in time\n";
}

ErrorOutputRelay::ErrorOutputRelay(int fd, std::size_t limit) : fd_(fd), limit_(limit) {
  // The writer must not die of SIGPIPE when the reader goes away: a refused
  // write ends the passing on, not the program.
  sigset_t pipe;
  sigset_t previous;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, &previous);
  thread_ = std::thread([this] { Run(); });
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

ErrorOutputRelay::~ErrorOutputRelay() {
  std::unique_lock lock(mutex_);
  stop_ = true;
  wake_.notify_all();
  const bool stuck = writing_;
  lock.unlock();
  if (stuck) thread_.detach();
  else thread_.join();
}

void ErrorOutputRelay::Write(std::string_view bytes) {
  if (bytes.empty()) return;
  std::lock_guard lock(mutex_);
  if (broken_) return;
  const std::size_t room = pending_.size() < limit_ ? limit_ - pending_.size() : 0;
  const std::size_t taken = std::min(room, bytes.size());
  pending_.append(bytes.substr(0, taken));
  droppedNow_ += bytes.size() - taken;
  droppedTotal_ += bytes.size() - taken;
  wake_.notify_one();
}

bool ErrorOutputRelay::WaitUntilWritten(int ms) {
  std::unique_lock lock(mutex_);
  return written_.wait_for(lock, std::chrono::milliseconds(ms), [this] {
    return broken_ || (pending_.empty() && droppedNow_ == 0 && !writing_);
  });
}

std::size_t ErrorOutputRelay::dropped() const {
  std::lock_guard lock(mutex_);
  return droppedTotal_;
}

void ErrorOutputRelay::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !pending_.empty() || droppedNow_ > 0; });
    if (pending_.empty() && droppedNow_ == 0) return;  // stopping, and nothing left
    std::string out;
    out.swap(pending_);
    // Whatever was dropped came after all that was buffered, and everything
    // that arrives from now on comes after the drop: the note goes between.
    if (droppedNow_ > 0) {
      const bool midLine = out.empty() ? !lastWasNewline_ : out.back() != '\n';
      if (midLine) out += '\n';
      out += DroppedNote(droppedNow_);
      droppedNow_ = 0;
    }
    writing_ = true;
    lock.unlock();
    std::string_view rest = out;
    bool failed = false;
    while (!rest.empty()) {
      const ssize_t n = ::write(fd_, rest.data(), rest.size());
      if (n > 0) {
        rest.remove_prefix(static_cast<std::size_t>(n));
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        usleep(10000);  // a descriptor someone made non-blocking: try again shortly
      } else {
        failed = true;
        break;
      }
    }
    lock.lock();
    writing_ = false;
    if (!out.empty()) lastWasNewline_ = out.back() == '\n';
    if (failed) {
      broken_ = true;
      pending_.clear();
      pending_.shrink_to_fit();
      droppedNow_ = 0;
    }
    written_.notify_all();
    if (broken_ && stop_) return;
  }
}

namespace {

ErrorOutputRelay* StandardErrorRelay() {
  // Made once and never destroyed: its writer may be stuck on a terminal
  // that never takes data again, and the program must still be able to end.
  static ErrorOutputRelay* const relay = [] {
    auto* made = new ErrorOutputRelay(STDERR_FILENO, kPassOnBufferLimit);
    // What is still buffered at a normal end gets a moment to go out.
    std::atexit([] { StandardErrorRelay()->WaitUntilWritten(500); });
    return made;
  }();
  return relay;
}

}  // namespace

void PassOnErrorOutput(std::string_view bytes) { StandardErrorRelay()->Write(bytes); }

bool WaitForPassedOnErrorOutput(int ms) { return StandardErrorRelay()->WaitUntilWritten(ms); }

void KeepErrorOutput(std::string& kept, std::string_view bytes) {
  // Trimmed before appending, so that what is kept never grows past the limit,
  // whatever a single chunk holds.
  if (bytes.size() >= kErrorOutputLimit) {
    kept.assign(bytes.substr(bytes.size() - kErrorOutputLimit));
    return;
  }
  const std::size_t total = kept.size() + bytes.size();
  if (total > kErrorOutputLimit) kept.erase(0, total - kErrorOutputLimit);
  kept.append(bytes);
}

}  // namespace zun
