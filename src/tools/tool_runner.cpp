#include "tools/tool_runner.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace zun {

namespace {

// Enough for the last lines of any failure; a long run's progress is not kept.
constexpr std::size_t kErrorOutputLimit = 256 * 1024;

// Passes the bytes on as they came. A standard error that is gone or broken
// must not stop the run, so write failures other than a full pipe end it here.
void PassOn(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(2, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd out{2, POLLOUT, 0};
      poll(&out, 1, -1);
    } else {
      return;
    }
  }
}

void Keep(std::string& kept, std::string_view bytes) {
  kept.append(bytes);
  if (kept.size() > kErrorOutputLimit) kept.erase(0, kept.size() - kErrorOutputLimit);
}

void DrainStderr(ChildProcess& child, std::string& kept) {
  std::string chunk;
  child.ReadStderr(chunk);
  PassOn(chunk);
  Keep(kept, chunk);
}

}  // namespace

std::string RunToolBlocking(const std::string& program, const ArgString& args, bool captureStdout) {
  ChildProcess::Options options;
  options.captureStdout = captureStdout;
  options.nullStdin = StdinIsBackgroundTerminal();
  ChildProcess child(program, args.Words(), options);

  std::string errorOutput;
  std::string output;
  // The pipes are read until they close; the exit descriptor ends the loop
  // early when something the tool started keeps them open after it has ended.
  bool ended = false;
  while (!ended && (child.stderrFd() >= 0 || child.stdoutFd() >= 0)) {
    pollfd fds[3];
    nfds_t count = 0;
    for (int fd : {child.stderrFd(), child.stdoutFd(), child.exitFd()})
      if (fd >= 0) fds[count++] = pollfd{fd, POLLIN, 0};
    if (poll(fds, count, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (nfds_t i = 0; i < count; ++i) {
      if (fds[i].revents == 0) continue;
      if (fds[i].fd == child.exitFd()) ended = true;
    }
    DrainStderr(child, errorOutput);
    child.ReadStdout(output);
  }
  if (ended) {
    DrainStderr(child, errorOutput);
    child.ReadStdout(output);
  }

  CheckRunResult(program, child.Wait(), errorOutput);
  return output;
}

}  // namespace zun
