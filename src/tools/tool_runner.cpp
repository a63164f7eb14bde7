#include "tools/tool_runner.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace zun {

namespace {

void DrainStderr(ChildProcess& child, std::string& kept) {
  std::string chunk;
  child.ReadStderr(chunk);
  PassOnErrorOutput(chunk);
  KeepErrorOutput(kept, chunk);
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
