#include "tools/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "tools/error_lines.h"
#include "tools/tool_errors.h"

extern char** environ;

namespace zun {

namespace {

// Owns the attribute and file-action objects of one spawn, so that every
// early exit releases them.
class SpawnSetup {
 public:
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions_);
    posix_spawnattr_init(&attr_);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attr_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  posix_spawn_file_actions_t* actions() { return &actions_; }
  posix_spawnattr_t* attr() { return &attr_; }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attr_;
};

// A pipe whose two ends are close-on-exec; the child's end is moved onto its
// standard descriptor by a dup2 file action, which clears the flag there.
struct Pipe {
  int read = -1;
  int write = -1;
  ~Pipe() {
    if (read >= 0) close(read);
    if (write >= 0) close(write);
  }
  bool Open() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    read = fds[0];
    write = fds[1];
    // Only our end is non-blocking: the tool writes to a blocking descriptor.
    fcntl(read, F_SETFL, fcntl(read, F_GETFL) | O_NONBLOCK);
    return true;
  }
  int ReleaseRead() {
    int fd = read;
    read = -1;
    return fd;
  }
};

bool IsCreationFailure(int error) { return error == EAGAIN || error == ENOMEM; }

int OpenPidFd(pid_t pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  return -1;
#endif
}

// Appends what the descriptor holds now; closes it at end of file.
bool ReadAvailable(int& fd, std::string& into) {
  if (fd < 0) return false;
  char buffer[65536];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      into.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    close(fd);
    fd = -1;
    return false;
  }
}



}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const Options& options)
    : program_(program) {
  std::vector<char*> argv;
  argv.reserve(args.size() + 2);
  argv.push_back(const_cast<char*>(program_.c_str()));
  for (const auto& word : args) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);

  Pipe err;
  Pipe out;
  if (!err.Open() || (options.captureStdout && !out.Open())) throw ToolStartError(program_, -1);
  // The input is a socket rather than a pipe: send() with MSG_NOSIGNAL tells
  // us that the tool has gone instead of raising SIGPIPE in the whole program.
  Pipe in;
  if (options.writableStdin) {
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
      throw ToolStartError(program_, -1);
    in.read = fds[0];  // ours, though we write to it
    in.write = fds[1];
    shutdown(in.read, SHUT_RD);
    fcntl(in.read, F_SETFL, fcntl(in.read, F_GETFL) | O_NONBLOCK);
  }

  SpawnSetup setup;
  auto* actions = setup.actions();
  // The tool runs in a process group of its own (so that a cancel reaches
  // everything it started), which is never the terminal's foreground group:
  // reading the terminal would stop it, so it reads /dev/null there.
  if (options.writableStdin)
    posix_spawn_file_actions_adddup2(actions, in.write, 0);
  else if (options.nullStdin || isatty(STDIN_FILENO))
    posix_spawn_file_actions_addopen(actions, 0, "/dev/null", O_RDONLY, 0);
  if (options.captureStdout) posix_spawn_file_actions_adddup2(actions, out.write, 1);
  posix_spawn_file_actions_adddup2(actions, err.write, 2);

  // The tool starts with nothing blocked and a default SIGPIPE whatever our
  // threads have set up for themselves, so that a cancel request reaches it.
  sigset_t none;
  sigset_t defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(setup.attr(), &none);
  posix_spawnattr_setsigdefault(setup.attr(), &defaults);
  posix_spawnattr_setpgroup(setup.attr(), 0);
  posix_spawnattr_setflags(setup.attr(),
                           POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

  pid_t pid = -1;
  int error = posix_spawn(&pid, program_.c_str(), actions, setup.attr(), argv.data(), environ);
  if (error != 0) throw ToolStartError(program_, IsCreationFailure(error) ? -1 : 127);

  pid_ = pid;
  errFd_ = err.ReleaseRead();
  if (options.writableStdin) inFd_ = in.ReleaseRead();
  if (options.captureStdout) outFd_ = out.ReleaseRead();
  exitFd_ = OpenPidFd(pid_);
}

ChildProcess::~ChildProcess() {
  if (!result_) {
    Signal(SIGKILL);
    Wait();
  }
  for (int fd : {inFd_, errFd_, outFd_, exitFd_})
    if (fd >= 0) close(fd);
}

bool ChildProcess::ReadStderr(std::string& into) { return ReadAvailable(errFd_, into); }

bool ChildProcess::ReadStdout(std::string& into) { return ReadAvailable(outFd_, into); }

bool ChildProcess::Send(std::string_view bytes) {
  while (inFd_ >= 0 && !bytes.empty()) {
    const ssize_t n = send(inFd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return false;
    }
  }
  return inFd_ >= 0;
}

void ChildProcess::CloseInput() {
  if (inFd_ < 0) return;
  close(inFd_);
  inFd_ = -1;
}

std::optional<int> ChildProcess::TryWait() {
  if (result_) return result_;
  int status = 0;
  pid_t r = waitpid(pid_, &status, WNOHANG);
  if (r == 0 || (r < 0 && errno == EINTR)) return std::nullopt;
  result_ = r < 0 ? -1 : DecodeWaitStatus(status);
  return result_;
}

int ChildProcess::Wait() {
  if (result_) return *result_;
  int status = 0;
  pid_t r;
  do {
    r = waitpid(pid_, &status, 0);
  } while (r < 0 && errno == EINTR);
  result_ = r < 0 ? -1 : DecodeWaitStatus(status);
  return *result_;
}

void ChildProcess::Signal(int sig) {
  if (result_) return;
  // The whole group: a tool's own helpers must not outlive a cancel.
  if (kill(-pid_, sig) != 0) kill(pid_, sig);
}

int DecodeWaitStatus(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return -(WTERMSIG(status) + (WCOREDUMP(status) ? 128 : 0));
  return -1;
}

bool StdinIsBackgroundTerminal() { return isatty(0) && tcgetpgrp(0) != getpgrp(); }

void CheckRunResult(const std::string& program, int result, const std::string& errorOutput) {
  if (result == 0) {
    if (!ReportsWriteError(errorOutput)) return;
    throw ToolFailedError(program, 0, ErrorLines(errorOutput),
                          "could not write its output and stopped");
  }
  if (result < 0 || result == 127) throw ToolStartError(program, result);
  throw ToolFailedError(program, result, ErrorLines(errorOutput));
}

}  // namespace zun
