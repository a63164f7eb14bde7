#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zun {

// A tool we talk to while it runs, as a user would at its terminal: its
// standard input is ours to write (ffmpeg stops a live recording cleanly on
// "q"), its error output comes through a pipe, its standard output is
// inherited. Started like every tool (posix_spawn, the argument vector as
// given); every descriptor we keep is close-on-exec.
class InteractiveProcess {
 public:
  // Throws ToolStartError: -1 when no process could be created, 127 when the
  // program could not be executed.
  InteractiveProcess(const std::string& program, const std::vector<std::string>& args);
  ~InteractiveProcess();  // a child still running is killed and reaped
  InteractiveProcess(const InteractiveProcess&) = delete;
  InteractiveProcess& operator=(const InteractiveProcess&) = delete;

  pid_t pid() const { return pid_; }
  int stderrFd() const { return errFd_; }
  // Readable once the child has ended (a pidfd); -1 where the kernel lacks it.
  int exitFd() const { return exitFd_; }

  // Reads what is available without blocking; false (and closed) at end of file.
  bool ReadStderr(std::string& into);

  // Writes to the tool's standard input without blocking; false when the tool
  // no longer reads it (it ended or closed it) or the bytes do not fit now.
  // Never raises SIGPIPE.
  bool Send(std::string_view bytes);
  // The tool then reads end of file.
  void CloseInput();

  // As ChildProcess: 0..255 for an exit status, minus the signal number (plus
  // 128 with a core dump), -1 when the wait failed.
  std::optional<int> TryWait();
  int Wait();
  bool finished() const { return result_.has_value(); }
  void Signal(int sig);  // no-op once reaped

 private:
  std::string program_;
  pid_t pid_ = -1;
  int inFd_ = -1;
  int errFd_ = -1;
  int exitFd_ = -1;
  std::optional<int> result_;
};

}  // namespace zun
