#include "ui/tool_run.h"

#include <signal.h>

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

}  // namespace

ToolRun::ToolRun(const std::string& program, const std::vector<std::string>& words,
                 bool captureStdout) {
  ChildProcess::Options options;
  options.captureStdout = captureStdout;
  options.nullStdin = StdinIsBackgroundTerminal();
  elapsed_.start();
  child_ = std::make_unique<ChildProcess>(program, words, options);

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
  killTimer_.setSingleShot(true);
  connect(&killTimer_, &QTimer::timeout, this, [this] { child_->Signal(SIGKILL); });
}

ToolRun::~ToolRun() = default;

int ToolRun::Exec() {
  CheckExit();
  if (!child_->finished()) loop_.exec(QEventLoop::AllEvents);
  // The loop also ends when the whole application quits; the tool must not
  // outlive the wait for it.
  if (!child_->finished()) StopWithoutLoop();
  return result_;
}

void ToolRun::StopWithoutLoop() {
  cancelled_ = true;
  child_->Signal(SIGTERM);
  QElapsedTimer waited;
  waited.start();
  while (!child_->TryWait() && waited.elapsed() < kGraceMs) QThread::msleep(20);
  if (!child_->finished()) child_->Signal(SIGKILL);
  result_ = child_->Wait();
}

void ToolRun::Cancel() {
  if (child_->finished() || cancelled_) return;
  cancelled_ = true;
  child_->Signal(SIGTERM);
  killTimer_.start(kGraceMs);
}

void ToolRun::DrainStderr() {
  if (!errNotifier_) return;
  std::string chunk;
  const bool open = child_->ReadStderr(chunk);
  if (!chunk.empty()) {
    PassOnErrorOutput(chunk);
    KeepErrorOutput(errorOutput_, chunk);
    emit errorOutputRead(QByteArray(chunk.data(), static_cast<qsizetype>(chunk.size())));
  }
  if (!open) Retire(errNotifier_);
}

void ToolRun::DrainStdout() {
  if (!outNotifier_) return;
  if (!child_->ReadStdout(standardOutput_)) Retire(outNotifier_);
}

void ToolRun::CheckExit() {
  if (child_->finished()) return;
  const auto result = child_->TryWait();
  if (!result) return;
  result_ = *result;
  // What the tool wrote just before it ended may still sit in the pipes.
  DrainStderr();
  DrainStdout();
  Retire(exitNotifier_);
  Retire(errNotifier_);
  Retire(outNotifier_);
  pollTimer_.stop();
  killTimer_.stop();
  loop_.quit();
  emit finished();
}

}  // namespace zun
