#include "ui/tool_run.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include <QSocketNotifier>
#include <QThread>

namespace zun {

namespace {

// The descriptor behind a notifier is closed at end of file and its number may
// be reused; the notifier must not outlive it.
void Retire(QSocketNotifier*& notifier) {
  if (!notifier) return;
  notifier->setEnabled(false);
  notifier->deleteLater();
  notifier = nullptr;
}

std::vector<const ToolRun*>& Running() {
  static std::vector<const ToolRun*> running;
  return running;
}

void Forget(const ToolRun* run) { std::erase(Running(), run); }

}  // namespace

std::vector<pid_t> ToolRun::RunningProcesses() {
  std::vector<pid_t> pids;
  for (const ToolRun* run : Running()) pids.push_back(static_cast<pid_t>(run->pid()));
  return pids;
}

ToolRun::ToolRun(const std::string& program, const std::vector<std::string>& words,
                 bool captureStdout)
    : ToolRun(program, words, Options{captureStdout, false}) {}

ToolRun::ToolRun(const std::string& program, const std::vector<std::string>& words, Options options)
    : finishOnStop_(options.finishOnStop) {
  ChildProcess::Options child;
  child.captureStdout = options.captureStdout;
  child.writableStdin = options.finishOnStop;
  child.nullStdin = !options.finishOnStop && StdinIsBackgroundTerminal();
  elapsed_.start();
  child_ = std::make_unique<ChildProcess>(program, words, child);
  Running().push_back(this);

  errNotifier_ = new QSocketNotifier(child_->stderrFd(), QSocketNotifier::Read, this);
  connect(errNotifier_, &QSocketNotifier::activated, this, &ToolRun::DrainStderr);
  if (child_->stdoutFd() >= 0) {
    outNotifier_ = new QSocketNotifier(child_->stdoutFd(), QSocketNotifier::Read, this);
    connect(outNotifier_, &QSocketNotifier::activated, this, &ToolRun::DrainStdout);
  }
  if (child_->exitFd() >= 0) {
    exitNotifier_ = new QSocketNotifier(child_->exitFd(), QSocketNotifier::Read, this);
    connect(exitNotifier_, &QSocketNotifier::activated, this, &ToolRun::CheckExit);
  } else {
    connect(&pollTimer_, &QTimer::timeout, this, &ToolRun::CheckExit);
    pollTimer_.start(20);
  }
  termTimer_.setSingleShot(true);
  connect(&termTimer_, &QTimer::timeout, this, [this] {
    child_->Signal(SIGTERM);
    killTimer_.start(kTermMs);
  });
  killTimer_.setSingleShot(true);
  connect(&killTimer_, &QTimer::timeout, this, [this] { child_->Signal(SIGKILL); });
}

ToolRun::~ToolRun() { Forget(this); }

int ToolRun::Exec() {
  CheckExit();
  if (!child_->finished()) loop_.exec(QEventLoop::AllEvents);
  // The loop also ends when the whole application quits; the tool must not
  // outlive the wait for it, and a recording is finished, not thrown away.
  if (!child_->finished()) finishOnStop_ ? FinishWithoutLoop() : StopWithoutLoop();
  return result_;
}

void ToolRun::FinishWithoutLoop() {
  stopping_ = true;
  child_->Send("q");
  QElapsedTimer waited;
  waited.start();
  while (!child_->TryWait() && waited.elapsed() < kFinishMs) QThread::msleep(20);
  child_->Signal(SIGTERM);
  while (!child_->TryWait() && waited.elapsed() < kFinishMs + kTermMs) QThread::msleep(20);
  child_->Signal(SIGKILL);
  result_ = child_->Wait();
  Forget(this);
}

void ToolRun::StopWithoutLoop() {
  cancelled_ = true;
  child_->Signal(SIGTERM);
  QElapsedTimer waited;
  waited.start();
  while (!child_->TryWait() && waited.elapsed() < kGraceMs) QThread::msleep(20);
  if (!child_->finished()) child_->Signal(SIGKILL);
  result_ = child_->Wait();
  Forget(this);
}

void ToolRun::Cancel() {
  if (child_->finished() || cancelled_) return;
  cancelled_ = true;
  termTimer_.stop();
  child_->Signal(SIGTERM);
  killTimer_.start(TermGraceMs());
}

void ToolRun::Stop() {
  if (!finishOnStop_ || child_->finished() || stopping_ || cancelled_) return;
  stopping_ = true;
  // A tool that no longer reads its input gets SIGTERM at once.
  if (child_->Send("q")) {
    termTimer_.start(kFinishMs);
  } else {
    child_->Signal(SIGTERM);
    killTimer_.start(kTermMs);
  }
}

bool ToolRun::DrainStderr() {
  if (!errNotifier_) return false;
  // Read in pieces that are handled one by one, and only so many at a time:
  // a tool that writes without pause neither grows one huge chunk nor keeps
  // the window from its other events.
  char buffer[kReadSize];
  int i = 0;
  for (; i < kReadsPerWake; ++i) {
    const ssize_t n = ::read(child_->stderrFd(), buffer, sizeof buffer);
    if (n > 0) {
      HandleErrorOutput(std::string_view(buffer, static_cast<std::size_t>(n)));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
    break;  // end of file or a broken pipe: ChildProcess closes it below
  }
  if (i == kReadsPerWake) return true;  // more to come: the notifier calls again
  std::string rest;
  const bool open = child_->ReadStderr(rest);
  if (!rest.empty()) HandleErrorOutput(rest);
  if (!open) Retire(errNotifier_);
  return false;
}

void ToolRun::HandleErrorOutput(std::string_view chunk) {
  PassOnErrorOutput(chunk);
  KeepErrorOutput(errorOutput_, chunk);
  emit errorOutputRead(QByteArray(chunk.data(), static_cast<qsizetype>(chunk.size())));
}

void ToolRun::DrainStdout() {
  if (!outNotifier_) return;
  const std::size_t before = standardOutput_.size();
  const bool open = child_->ReadStdout(standardOutput_);
  if (standardOutput_.size() > before)
    emit standardOutputRead(QByteArray(standardOutput_.data() + before,
                                       static_cast<qsizetype>(standardOutput_.size() - before)));
  if (!open) Retire(outNotifier_);
}

void ToolRun::Kill() {
  if (child_->finished()) return;
  child_->Signal(SIGKILL);
}

void ToolRun::CheckExit() {
  if (child_->finished()) return;
  const auto result = child_->TryWait();
  if (!result) return;
  result_ = *result;
  Forget(this);
  // What the tool wrote just before it ended may still sit in the pipes
  // (bounded: something it started may hold the pipe open and go on writing).
  for (int turns = 0; turns < 64 && DrainStderr(); ++turns) {
  }
  DrainStdout();
  Retire(exitNotifier_);
  Retire(errNotifier_);
  Retire(outNotifier_);
  pollTimer_.stop();
  termTimer_.stop();
  killTimer_.stop();
  loop_.quit();
  emit finished();
}

}  // namespace zun
