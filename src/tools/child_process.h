#pragma once

#include <sys/types.h>

#include <optional>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zun {

// One running tool. Started with vfork semantics (posix_spawn), so the cost
// does not grow with the size of the calling process. Standard output and the
// working directory are inherited unless asked otherwise; the error output
// always comes through a pipe so that the caller can pass it on and keep its
// last lines. Every descriptor the parent keeps is close-on-exec.
class ChildProcess {
 public:
  struct Options {
    bool captureStdout = false;  // read the tool's standard output (probes)
    bool nullStdin = false;      // give the tool /dev/null instead of our stdin
    // The tool's standard input is ours to write with Send (ffmpeg stops a
    // live recording cleanly on "q").
    bool writableStdin = false;
  };

  // Throws ToolStartError: -1 when no process could be created, 127 when the
  // program could not be executed (missing, not executable, arguments too big).
  ChildProcess(const std::string& program, const std::vector<std::string>& args,
               const Options& options);
  ChildProcess(const std::string& program, const std::vector<std::string>& args)
      : ChildProcess(program, args, Options{}) {}
  ~ChildProcess();  // a child still running is killed and reaped
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  const std::string& program() const { return program_; }
  // Descriptors to watch for readability; -1 when closed or not used.
  int stderrFd() const { return errFd_; }
  int stdoutFd() const { return outFd_; }
  // Readable once the child has ended (a pidfd); -1 where the kernel lacks it.
  int exitFd() const { return exitFd_; }

  // Reads what is available without blocking and appends it; closes the
  // descriptor and returns false at end of file.
  bool ReadStderr(std::string& into);
  bool ReadStdout(std::string& into);

  // Writes to the tool's standard input (writableStdin) without blocking;
  // false when the tool no longer reads it (it ended or closed it) or the
  // bytes do not fit now. Never raises SIGPIPE.
  bool Send(std::string_view bytes);
  // The tool then reads end of file.
  void CloseInput();

  // The run result once the child has ended: 0..255 for an exit status, minus
  // the signal number (minus signal + 128 with a core dump), -1 when the wait
  // failed. TryWait does not block; Wait does (restarting after EINTR).
  std::optional<int> TryWait();
  int Wait();
  bool finished() const { return result_.has_value(); }

  void Signal(int sig);  // no-op once reaped

 private:
  std::string program_;
  pid_t pid_ = -1;
  int inFd_ = -1;
  int errFd_ = -1;
  int outFd_ = -1;
  int exitFd_ = -1;
  std::optional<int> result_;
};

// Maps a wait status to a run result as above.
int DecodeWaitStatus(int status);

// True when our standard input is a terminal that we do not own the
// foreground of (started with &): a tool reading it would be stopped.
bool StdinIsBackgroundTerminal();

// Raises the error a run result stands for: ToolStartError for a negative
// result or 127, ToolFailedError (with the lines of the error output that
// tell why) for any other non-zero status, and also for 0 when the output
// reports a write error (sox and ffmpeg exit 0 on a full disk). Returns else.
void CheckRunResult(const std::string& program, int result, const std::string& errorOutput);

// How much of a tool's error output is kept: enough for the last lines of any
// failure; a long run's progress is not.
inline constexpr std::size_t kErrorOutputLimit = 256 * 1024;

// Passes a tool's error output on to our own, as it came. A standard error
// that is gone or broken must not stop the run.
void PassOnErrorOutput(std::string_view bytes);

// Appends to what is kept, keeping only the last kErrorOutputLimit bytes.
void KeepErrorOutput(std::string& kept, std::string_view bytes);

}  // namespace zun
