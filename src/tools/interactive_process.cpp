/*
 * Runs a tool whose standard input is a socket we write to and whose error output is a pipe we
 * read; our ends of both are non-blocking, and standard output is inherited. The constructor
 * builds argv, creates both descriptor pairs, spawns the tool, and keeps our ends plus a pidfd.
 * TryWait and Wait reap the child once and cache the result, and the destructor kills and reaps a
 * child that is still running. Unlike ChildProcess, no process group of its own is set, so Signal
 * and the destructor reach only the tool itself.
 */
#include "tools/interactive_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "tools/child_process.h"
#include "tools/tool_errors.h"

extern char** environ;

namespace zun {

namespace {

// Both ends of a descriptor pair, closed unless released.
struct Pair {
  int ours = -1;
  int theirs = -1;
  ~Pair() {
    if (ours >= 0) close(ours);
    if (theirs >= 0) close(theirs);
  }
  // Only our end is handed over; the child's end is always closed by the destructor, because the
  // child got its own copy through dup2.
  int Release() {
    const int fd = ours;
    ours = -1;
    return fd;
  }
};

void SetNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

}  // namespace

InteractiveProcess::InteractiveProcess(const std::string& program,
                                       const std::vector<std::string>& args)
    : program_(program) {
  // argv points into program_ and args, and it is only used during the posix_spawn call.
  std::vector<char*> argv;
  argv.reserve(args.size() + 2);
  argv.push_back(const_cast<char*>(program_.c_str()));
  for (const auto& word : args) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);

  // The input is a socket rather than a pipe: send() with MSG_NOSIGNAL tells
  // us that the tool has gone instead of raising SIGPIPE in the whole program.
  Pair input;
  Pair error;
  int in[2];
  int err[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, in) != 0)
    throw ToolStartError(program_, -1);
  input.ours = in[0];
  input.theirs = in[1];
  // Our end is only written, so its read side is shut.
  shutdown(input.ours, SHUT_RD);
  // If pipe2 fails, the destructor of input closes the socket pair.
  if (pipe2(err, O_CLOEXEC) != 0) throw ToolStartError(program_, -1);
  error.ours = err[0];
  error.theirs = err[1];
  SetNonBlocking(input.ours);
  SetNonBlocking(error.ours);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  // dup2 clears close-on-exec on descriptors 0 and 2 in the child, while the originals close at
  // exec.
  posix_spawn_file_actions_adddup2(&actions, input.theirs, 0);
  posix_spawn_file_actions_adddup2(&actions, error.theirs, 2);
  sigset_t none;
  sigset_t defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  // No POSIX_SPAWN_SETPGROUP is set here, so the child stays in our process group.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  const int failure = posix_spawn(&pid, program_.c_str(), &actions, &attr, argv.data(), environ);
  // Both objects are destroyed before the failure check, so the throw below releases them too.
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (failure != 0)
    throw ToolStartError(program_, failure == EAGAIN || failure == ENOMEM ? -1 : 127);

  pid_ = pid;
  inFd_ = input.Release();
  errFd_ = error.Release();
#ifdef SYS_pidfd_open
  // Without SYS_pidfd_open, or when the call fails, exitFd_ is -1.
  exitFd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
#endif
}

InteractiveProcess::~InteractiveProcess() {
  if (!result_) {
    // Only the child's own pid is signalled here, not a group.
    kill(pid_, SIGKILL);
    Wait();
  }
  for (int fd : {inFd_, errFd_, exitFd_})
    if (fd >= 0) close(fd);
}

bool InteractiveProcess::ReadStderr(std::string& into) {
  if (errFd_ < 0) return false;
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(errFd_, buffer, sizeof buffer);
    if (n > 0) {
      into.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // true means nothing more is available for now and the descriptor stays open; end of file or
    // any other error closes it and returns false.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    close(errFd_);
    errFd_ = -1;
    return false;
  }
}

bool InteractiveProcess::Send(std::string_view bytes) {
  while (inFd_ >= 0 && !bytes.empty()) {
    // With MSG_NOSIGNAL, a reader that has gone gives an error and false instead of SIGPIPE; a
    // full socket buffer (EAGAIN) also returns false.
    const ssize_t n = send(inFd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return false;
    }
  }
  // Empty input returns true as long as the socket is still open.
  return inFd_ >= 0;
}

void InteractiveProcess::CloseInput() {
  if (inFd_ < 0) return;
  close(inFd_);
  inFd_ = -1;
}

std::optional<int> InteractiveProcess::TryWait() {
  if (result_) return result_;
  int status = 0;
  const pid_t r = waitpid(pid_, &status, WNOHANG);
  // An interrupted wait counts as still running; any other waitpid error stores -1 as the result.
  if (r == 0 || (r < 0 && errno == EINTR)) return std::nullopt;
  result_ = r < 0 ? -1 : DecodeWaitStatus(status);
  return result_;
}

int InteractiveProcess::Wait() {
  if (result_) return *result_;
  int status = 0;
  pid_t r;
  do {
    r = waitpid(pid_, &status, 0);
  } while (r < 0 && errno == EINTR);
  result_ = r < 0 ? -1 : DecodeWaitStatus(status);
  return *result_;
}

void InteractiveProcess::Signal(int sig) {
  // After the reap the pid may belong to another process, so nothing is sent.
  if (!result_) kill(pid_, sig);
}

}  // namespace zun
